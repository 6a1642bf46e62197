// Inside the Launch Services stand-in: starting programs, reaping them, and
// the record of calls. Not for callers.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace ls {

// Starts the program with argv[0] = program and the arguments after it, the
// host's environment, descriptors 0-2 and no other, default signal handling
// and an empty signal mask. 0 and *pid on success, else the errno value.
// The child is remembered and reaped by a later ReapFinishedChildren.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t* pid);

// Collects every child started here that has ended, without blocking; a
// child someone else reaped is forgotten. Every call of the stand-in runs it.
void ReapFinishedChildren();

// The program found on $PATH (absolute folders only), or empty.
std::string FindOnPath(const std::string& name);

// Whether calls are recorded (and opens not started).
bool IsRecording();

// One line of the record: the event, then its fields as name=value, tab-
// separated, with '\', tab, CR and newline in values escaped as \\, \t, \r
// and \n. Appended with one write, so processes that share the file do not
// mix their lines. Nothing happens unless recording.
typedef std::vector<std::pair<std::string, std::string>> CFields;
void Record(const std::string& event, const CFields& fields);

}  // namespace ls
