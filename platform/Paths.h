#pragma once
// File paths. The game names its files the desktop way (".\save\name"); here
// they are relative to the game's data folder, which is the working directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ".\save\name" -> "./save/name": backslashes become slashes.
std::string NativePath(const std::string& gamePath);

// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

// Writes a whole file through a new temporary file beside it, flushed to
// disk and renamed over the target, the folder synced after: readers see
// the old or the new contents, never a mix, also after a power cut. The
// temporary file is named by a dot, the file's name, a dot and six random
// letters ("save/.abc.Xy3kQ9"); it is made anew, so nothing standing under
// such a name is opened or followed, and no data file of the game (a
// player's record, "record.xml", "game.cfg") begins with a dot. It is made
// no more readable than the target, and takes the target's mode, or 0644
// less the umask for a new file. A target that is a symlink stays one: the
// file it names gets the contents, and is made where the link leads when it
// is not there yet (a link whose folder is missing fails with ENOENT, links
// that loop with ELOOP; nothing is written). False, errno set, on failure,
// and the temporary file is removed. A process killed mid-write leaves its
// temporary file, which nothing removes: the engine's resource folders skip
// hidden files and no data file of the game has such a name, so the game
// never reads it, and the pak writer leaves out those of the pak it writes.
bool WriteFileAtomically(const std::string& path, const std::string& contents);

// The file a write to `path` replaces, or makes: the path itself, or where
// the symlink there leads, link after link, a relative one taken from the
// folder it stands in. A file not there yet is no failure: `target` names
// where it would be made. False, errno set, for links that loop (ELOOP) or
// a path that cannot be looked at.
bool ReplacedFile(const std::string& path, std::string& target);

// The temporary files that writes of `file` (as ReplacedFile names it) left
// beside it, found by their name; none where its folder cannot be listed.
std::vector<std::string> LeftTemporaryFiles(const std::string& file);

// Opens a file to read, without blocking, and only when it is a regular
// file: a FIFO would wait for a writer, and a folder or a device has no
// contents of its own. Its descriptor, with its size in `size`; -1, errno
// set, otherwise (EISDIR: a folder; EINVAL: something else that is no file).
int OpenFileToRead(const std::string& path, uint64_t& size);

// Reads a whole file. False, with errno set, when it cannot be opened or
// read (ENOENT: there is no such file; EISDIR: a folder; EINVAL: something
// else that is no file, such as a FIFO, which is never waited on).
bool ReadWholeFile(const std::string& path, std::string& contents);

// Reads at most `limit` bytes from the start of a file (all of a shorter
// one): a file of any size costs no more. False, with errno set, when it
// cannot be opened or read, as ReadWholeFile.
bool ReadFileHead(const std::string& path, size_t limit, std::string& head);

// A name to keep a file the game cannot use under, for whoever wants to
// mend it: stem + ".bad", else stem + ".2.bad", and so on to ".1000.bad",
// the first that names nothing yet, so no copy kept earlier is written over.
// Empty when all are taken.
std::string SetAsidePath(const std::string& stem);

// The text of the last failed system call, for log lines.
std::string LastErrorText();

}  // namespace platform
