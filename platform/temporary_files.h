// Temporary files of this program's writes: a file is written whole under a
// temporary name in the folder of its target, then renamed over the target.
// The temporary name is ".NAME.torvelin-XXXXXX" (NAME the target's last part,
// six ASCII letters or digits that mkstemp puts in), so that no other
// program's file is ever taken for one. The writer holds an flock on its
// temporary file from creation until it is closed, after the rename; the
// lock goes with the process, so a temporary file that can be locked was
// left by a write that was killed, and may be removed.
#pragma once

#include <string>

namespace platform {

// Creates the temporary file for a write of path, opened for writing and
// locked. Its descriptor (the caller closes it after the rename, or removes
// the file on failure), with its path in temp_path; -1 when it cannot be
// created.
int create_temporary_for(const std::string& path, std::string& temp_path);

// Whether a file's last name is a temporary name of this program (of any
// target).
bool is_temporary_name(const std::string& name);

// Removes from the folder every temporary file of this program that no
// running process holds (a plain file whose lock can be taken at once).
// With a target name, the older temporary names ".TARGET.XXXXXX" of that one
// target are removed under the same rule. Other names, folders, links and
// pipes are never touched.
void remove_stale_temporaries(const std::string& folder, const std::string& target = "");

}  // namespace platform
