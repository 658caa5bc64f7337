// mbrola: the MBROLA diphone synthesizer, driven as a library would be, over
// the real `mbrola` program: one long-lived child process per init_MBR,
// started with an argument vector (never a shell) as
//
//   mbrola -e DATABASE - -.raw
//
// Phoneme lines go into its standard input; raw 16-bit mono samples at
// 16000 Hz come back from its standard output. A "#" line flushes: the
// samples of everything before it come out at once. The program keeps no
// state between utterances, so a reset that finds work in progress is a
// restart of the process.
//
// An utterance, as the binding sees it:
//
//   idle --write_MBR--> lines sent --flush_MBR--> flushed --read_MBR gives 0--> idle
//                          |                         |
//                          +--- child dies, hangs ---+--> failed (lastError_MBR != 0)
//                                                              |
//                              reset_MBR (restart) <-----------+
//
// The end of a flushed utterance is known from the durations of the phoneme
// lines sent (16 samples a millisecond; MBROLA gives up to a pitch period
// less), with a short wait for the tail. No sample within the hang limit
// after a flush, or the end of the child's output, is a failure: the child
// is ended (never left as a zombie) and the next reset or init starts anew.
//
// Of the 23 entry points, those the driver never calls answer "not
// supported" (-1) where they have a result.
#pragma once

#include <string>

namespace tts {

// The program to run ("mbrola" by default, searched in PATH unless it holds
// a "/"). Takes effect at the next mbrola_load.
void mbrola_set_program(const std::string& program);
// The limits of the waits, in ms: for the first samples of a flushed
// utterance (a hang), and for the child to answer at init_MBR.
void mbrola_set_timeouts(int hang_ms, int start_ms);

// Finds the program: true when it exists and may be run. False, with the
// reason in lastErrorStr_MBR, when it is missing.
bool mbrola_load();
// Starts the child on the database file at once, without waiting for it to
// load the database, so that its start overlaps the caller's own: the next
// init_MBR of the same database and program takes this child and reads its
// first answer then. False when the program is missing or the file cannot be
// read (init_MBR then fails as it would have).
bool mbrola_start_early(const char* database_path);
// Ends the child process, if any, and forgets the program.
void mbrola_unload();
// The process id of the running child, or -1 (tests).
int mbrola_child_pid();

// --- The entry points called by the driver ---

// Starts the program on the database file; 0, or negative when the program
// cannot run, the file cannot be read or the child does not answer.
int init_MBR(const char* database_path);
// Sends one phoneme line (a CR LF or LF at its end is optional); 0, or -1
// when the child has gone.
int write_MBR(const char* line);
// Sends the "#" line: the samples of everything sent come out.
int flush_MBR();
// Copies up to capacity samples that the child has produced into buffer.
// Before a flush it does not wait; after one it waits for the samples of the
// utterance and answers 0 once all have been read. -1 on a failure.
int read_MBR(short* buffer, int capacity);
// Ends the child process.
void close_MBR();
// Forgets the utterance in progress: drops unread samples and restarts the
// child when it holds unflushed lines, unread samples or a failure. The
// restart does not wait for the new child to load its database: the next
// write, flush or read waits for its first answer, so a reset at a key press
// costs the key nothing.
void reset_MBR();
// Non-zero when the last operation failed (cleared by a successful one).
int lastError_MBR();
// What the last failure was, for the player's words about it.
enum class mbrola_failure {
  none,                 // the last operation succeeded
  program_missing,      // the program is not installed (or may not be run)
  database_unreadable,  // the voice database cannot be read
  program_failed,       // the program ran and failed: on its database, or later
};
mbrola_failure mbrola_last_failure();
// Whether failures are kept quiet (the driver always sets 1).
void setNoError_MBR(int no_error);

// --- The entry points the driver never calls ---

// The text of the last failure, cut to fit size bytes with its NUL.
int lastErrorStr_MBR(char* buffer, int size);
int getNoError_MBR();
int init_rename_MBR(const char* database_path, const char* rename, const char* clone);
int readtype_MBR(void* buffer, int capacity, int type);
void setFreq_MBR(int frequency);
int getFreq_MBR();
void setVolumeRatio_MBR(float ratio);
float getVolumeRatio_MBR();
int getVersion_MBR(char* buffer, int size);
int getDatabaseInfo_MBR(char* buffer, int size, int index);
int setParser_MBR(void* parser);
void* init_Phone(const char* name, float length);
void reset_Phone(void* phone);
void close_Phone(void* phone);
int appendf0_Phone(void* phone, float position, float frequency);

}  // namespace tts
