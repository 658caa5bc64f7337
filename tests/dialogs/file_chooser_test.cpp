// File chooser: names typed without a list, folders, the list opened by Tab
// or a mask, moving past the ends, F5 search, marks, sorting with accents,
// and names that are not UTF-8 given back as the file system's bytes.
#include "dialogs/file_chooser.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/option_chooser_fixture.h"

namespace {

class FileChooser : public ChooserTest {
 protected:
  void touch(const std::string& name) { std::ofstream(dir() / name) << "x"; }
  std::string folder() const { return dir().string(); }
};

TEST_F(FileChooser, NamesTypedWithoutList) {
  std::filesystem::create_directory(dir() / "jogos");
  touch("a.svx");
  struct typed_case {
    const char* keys;
    std::string result;
  };
  const std::vector<typed_case> cases = {
      {"jogo1.svx<Enter>", "jogo1.svx"},
      {"  jogo2.svx  <Enter>", "jogo2.svx"},      // blanks trimmed
      {"jogos<Enter>", "jogos/"},                 // a folder: "/" added, no list
      {"<Enter>", ""},                            // nothing typed: gave up
      {"abc<Esc>", ""},                           // Esc: gave up
      {"sub/dir/x.svx<Enter>", "sub/dir/x.svx"},  // a path is kept as typed
  };
  for (const typed_case& c : cases) {
    script(c.keys);
    console::set_cursor(1, 5);
    EXPECT_EQ(dialogs::choose_file_name(10, "*.svx"), c.result) << c.keys;
  }
}

TEST_F(FileChooser, ListOpenedByTabOrMask) {
  touch("b.svx");
  touch("a.svx");
  touch("c.txt");
  std::filesystem::create_directory(dir() / "jogos");
  std::ofstream(dir() / "jogos" / "z.txt") << "x";
  struct list_case {
    const char* keys;
    std::string result;
    std::vector<std::string> said;
  };
  const std::vector<list_case> cases = {
      // Tab on an empty line: the default mask; sorted; bare names here.
      {"<Tab><Enter>", "a.svx", {"phrase a\n"}},
      {"<Tab><Down><Enter>", "b.svx", {"phrase a\n", "phrase b\n"}},
      // A mask typed lists at once.
      {"*.txt<Enter><Enter>", "c.txt", {"phrase c\n"}},
      // A folder and Tab: that folder with "*.*"; the full path comes back.
      {"jogos<Tab><Enter>", folder() + "/jogos/z.txt", {"phrase z\n"}},
      // Past the last entry: buzz; Enter there chooses nothing.
      {"<Tab><Down><Down><Enter>", "", {"phrase b\n", "buzz\n"}},
      {"<Tab><Up><Enter>", "", {"phrase a\n", "buzz\n"}},
      // F5 and a letter: the next name with it; none: past the end.
      {"<Tab><F5>b<Enter>", "b.svx", {"phrase b\n"}},
      {"<Tab><F5>x<Enter>", "", {"buzz\n"}},
      // F5 and a special key: the letter is its 0; no name begins with it.
      {"<Tab><F5>b<Up><F5><F2><Enter>", "", {"phrase b\n", "phrase a\n", "buzz\n"}},
      // Esc in the list: empty.
      {"<Tab><Esc>", "", {"phrase a\n"}},
      // Tab in the list: two ticks, back to the line editor.
      {"<Tab><Tab>jogo9.svx<Enter>", "jogo9.svx", {"phrase a\n", "click\nclick\n"}},
      // A mark is sounded before the name.
      {"<Tab><Space><Enter>", "a.svx", {"phrase a\n", "buzz\nphrase a\n"}},
      // Another special key ends a step: the entry is said again.
      {"<Tab><F2><Enter>", "a.svx", {"phrase a\n", "phrase a\n"}},
  };
  for (const list_case& c : cases) {
    const std::string before = speech();
    script(c.keys);
    console::set_cursor(1, 5);
    EXPECT_EQ(dialogs::choose_file_name(10, "*.svx"), c.result) << c.keys;
    const std::string said = speech().substr(before.size());
    std::string missing;
    EXPECT_TRUE(in_order(said, c.said, &missing)) << c.keys << " missing " << missing << "\n"
                                                  << said;
    char buffer[PATH_MAX];
    EXPECT_EQ(std::string(::getcwd(buffer, sizeof buffer)), folder()) << c.keys;
  }
}

TEST_F(FileChooser, ShiftWithArrowsHomeAndEndMarks) {
  touch("a.svx");
  touch("b.svx");
  touch("c.svx");
  struct shift_case {
    const char* keys;
    std::string said;  // everything heard but the names' ".svx", exactly (marked: buzz first)
  };
  const std::vector<shift_case> cases = {
      // Shift+Down marks the entry left (buzz: it was not marked) and the one reached.
      {"<Tab><Shift+Down><Up><Enter>", "phrase a\nbuzz\nbuzz\nphrase b\nbuzz\nphrase a\n"},
      // Shift+Up unmarks the entry left (click: it was marked); past the top: buzz.
      {"<Tab><Space><Down><Shift+Up><Shift+Up><Down><Enter>",
       "phrase a\nbuzz\nphrase a\nphrase b\nbuzz\nphrase a\nclick\nbuzz\nphrase a\n"},
      // Shift+End marks from here to the last; Shift+Home unmarks up to here.
      {"<Tab><Shift+End><Home><Down><Shift+Home><Down><Enter>",
       "phrase a\nbuzz\nbuzz\nphrase c\nbuzz\nphrase a\nbuzz\nphrase b\nbuzz\nphrase a\n"
       "phrase b\n"},
  };
  for (const shift_case& c : cases) {
    const std::string before = speech();
    script(c.keys);
    console::set_cursor(1, 5);
    dialogs::choose_file_name(10, "*.svx");
    std::string said = speech().substr(before.size());
    for (const std::string extension : {"char 46 (missing)\n", "phrase svx\n"}) {
      for (size_t at; (at = said.find(extension)) != std::string::npos;)
        said.erase(at, extension.size());
    }
    EXPECT_EQ(said, c.said) << c.keys;
  }
}

TEST_F(FileChooser, ScreenRestoredAfterList) {
  for (int row = 1; row <= 25; ++row) {
    console::set_cursor(1, row);
    console::set_fore_colour(static_cast<uint8_t>(row % 16));
    console::console_output(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row % 26)));
  }
  const std::vector<uint8_t> chars(console::console_chars(), console::console_chars() + 80 * 25);
  const std::vector<uint8_t> attrs(console::console_attrs(), console::console_attrs() + 80 * 25);
  touch("a.svx");
  console::set_cursor(1, 20);
  script("<Down><Esc>");
  EXPECT_EQ(dialogs::browse_directory(1, 20, 80, 25, "*.svx", dialogs::attribute_archive,
                                      dialogs::sort_by_name),
            "");
  EXPECT_TRUE(std::equal(chars.begin(), chars.end(), console::console_chars()));
  EXPECT_TRUE(std::equal(attrs.begin(), attrs.end(), console::console_attrs()));
  EXPECT_EQ(console::cursor_row(), 20);
}

TEST_F(FileChooser, FolderThatCannotBeEnteredGivesEmpty) {
  script("");
  EXPECT_EQ(dialogs::browse_directory(1, 5, 80, 10, "nada/*.svx", dialogs::attribute_archive,
                                      dialogs::sort_by_name),
            "");
  EXPECT_EQ(dialogs::browse_directory(1, 5, 80, 10, "*.svx", dialogs::attribute_archive,
                                      dialogs::sort_by_name),
            "");  // nothing listed
}

TEST_F(FileChooser, NothingToListAsksTheNameAgain) {
  // No file matches (or the folder cannot be entered): a buzz, and the
  // name is asked again instead of giving up.
  struct again_case {
    const char* keys;
    std::string result;
  };
  const std::vector<again_case> cases = {
      {"<Tab>estudo.xad<Enter>", "estudo.xad"},
      {"*.xad<Enter>estudo.xad<Enter>", "estudo.xad"},
      {"nada/<Tab><Esc>", ""},
  };
  for (const again_case& c : cases) {
    const std::string before = speech();
    script(c.keys);
    console::set_cursor(1, 5);
    EXPECT_EQ(dialogs::choose_file_name(10, "*.xad"), c.result) << c.keys;
    EXPECT_TRUE(in_order(speech().substr(before.size()), {"buzz\n"})) << c.keys;
  }
}

TEST_F(FileChooser, AccentsFoldForSorting) {
  touch("abelha.svx");
  touch(
      "\xC3\x81"
      "baco.svx");  // "Ábaco.svx" in UTF-8
  touch("Bola.svx");
  script("<Tab><Enter>");
  console::set_cursor(1, 5);
  const std::string name = dialogs::choose_file_name(10, "*.svx");
  EXPECT_EQ(name,
            "\xC1"
            "baco.svx");  // Windows-1252 inside the program
  EXPECT_EQ(dialogs::file_system_path(name),
            "\xC3\x81"
            "baco.svx");
  EXPECT_EQ(dialogs::fold_name("\xC1"
                               "baco.svx"),
            "ABACO.SVX");
  EXPECT_EQ(dialogs::fold_name("\xE7\xE3o\xE6"), std::string("CAO") + static_cast<char>(145));
}

TEST_F(FileChooser, NameThatIsNotUtf8KeepsItsBytes) {
  touch("caf\xE9.svx");  // a Latin-1 name on disk
  script("<Tab><Enter>");
  console::set_cursor(1, 5);
  const std::string name = dialogs::choose_file_name(10, "*.svx");
  EXPECT_EQ(name, "caf\xE9.svx");
  EXPECT_EQ(dialogs::file_system_path(name), "caf\xE9.svx");
  EXPECT_TRUE(std::ifstream(dialogs::file_system_path(name)).good());
  // A name typed in Windows-1252 becomes UTF-8 in the file system.
  EXPECT_EQ(dialogs::file_system_path("ma\xE7\xE3.svx"), "ma\xC3\xA7\xC3\xA3.svx");
}

TEST_F(FileChooser, ListingRules) {
  std::filesystem::create_directories(dir() / "lista" / "pasta.svx");
  for (const char* name :
       {"a.svx", "B.SVX", "c.svxold", "d.txt", "abc", "abcd.txt", ".hidden.svx"}) {
    std::ofstream(dir() / "lista" / name) << "x";
  }
  auto names = [](const std::vector<dialogs::file_entry>& list) {
    std::vector<std::string> out;
    for (const dialogs::file_entry& e : list) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The mask gets "*" (it has a dot) or "*.*"; letters match in either case;
  // hidden names and (with the archive filter) folders are left out.
  EXPECT_EQ(names(dialogs::list_entries("lista", "*.svx", dialogs::attribute_archive)),
            (std::vector<std::string>{"B.SVX", "a.svx", "c.svxold"}));
  EXPECT_EQ(names(dialogs::list_entries("lista", "abc", dialogs::attribute_archive)),
            (std::vector<std::string>{"abc", "abcd.txt"}));
  EXPECT_EQ(names(dialogs::list_entries("lista", "*.svx", dialogs::attribute_folder)),
            (std::vector<std::string>{"pasta.svx"}));
  EXPECT_EQ(dialogs::list_entries("lista", "", dialogs::attribute_archive).size(), 6u);
  // Several patterns, separated by ";": a name matching any of them.
  EXPECT_EQ(names(dialogs::list_entries("lista", "*.svx;*.txt", dialogs::attribute_archive)),
            (std::vector<std::string>{"B.SVX", "a.svx", "abcd.txt", "c.svxold", "d.txt"}));
  EXPECT_EQ(names(dialogs::list_entries("lista", "abc;d", dialogs::attribute_archive)),
            (std::vector<std::string>{"abc", "abcd.txt", "d.txt"}));
}

TEST_F(FileChooser, MasksMatchAccentedLettersInEitherCase) {
  std::filesystem::create_directories(dir() / "acentos");
  std::ofstream(dir() / "acentos" / "a\xC3\xA7\xC3\xA3o.svx") << "x";  // "a\u00E7\u00E3o.svx"
  std::ofstream(dir() / "acentos" / "outra.svx") << "x";
  const std::vector<dialogs::file_entry> list =
      dialogs::list_entries("acentos", "A\xC7\xC3O.SVX", dialogs::attribute_archive);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "a\xE7\xE3o.svx");
}

TEST_F(FileChooser, SortKeys) {
  dialogs::file_entry a{10, 300, dialogs::attribute_archive, "b.txt", "b.txt", "b.txt", false};
  dialogs::file_entry b{20, 100, dialogs::attribute_archive, "a.zip", "a.zip", "a.zip", false};
  EXPECT_GT(dialogs::compare_entries(a, b, dialogs::sort_by_name), 0);
  EXPECT_LT(dialogs::compare_entries(a, b, dialogs::sort_by_extension), 0);  // txt before zip
  EXPECT_GT(dialogs::compare_entries(a, b, dialogs::sort_by_size), 0);
  EXPECT_LT(dialogs::compare_entries(a, b, dialogs::sort_by_time), 0);
  EXPECT_GT(dialogs::compare_entries(a, b, 9), 0);  // any other order: by name
}

}  // namespace
