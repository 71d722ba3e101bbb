/*
 * Starts a child process with posix_spawn, its output streams sent to files, and turns the way it
 * ended into one number. Start builds the file actions and the argument list, and Wait reaps the
 * child, so each pid from Start must reach Wait exactly once. StartStopAndWait polls between the
 * two and interrupts the child with SIGINT.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "program_start.h"
#include "whole_files.h"

namespace korvane::test {

namespace {

// posix_spawn_file_actions_t with the cleanup its C interface leaves to us.
class TFileActions {
 public:
  TFileActions() { posix_spawn_file_actions_init(&actions_); }
  ~TFileActions() { posix_spawn_file_actions_destroy(&actions_); }
  // A copy would have both destructors destroy the same actions.
  TFileActions(const TFileActions&) = delete;
  TFileActions& operator=(const TFileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::string& workDir, const std::string& outFile, const std::string& errFile) {
  TFileActions actions;
  // A program that reads its input meets the end of file at once instead of waiting for a
  // terminal.
  posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.Get(), 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(actions.Get(), 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // Actions run in the order they were added, so relative capture names are resolved before the
  // directory changes.
  posix_spawn_file_actions_addchdir_np(actions.Get(), workDir.c_str());

  // A cross-built program is started through the emulator that runs this one.
  // Empty in a native build.
  const std::string emulator = KORVANE_CLI_EMULATOR;  // NOLINT(readability-redundant-string-init)
  // The pointers lead into emulator, program and args, which must stay unchanged until posix_spawn
  // returns.
  std::vector<char*> argv;
  if (!emulator.empty()) argv.push_back(const_cast<char*>(emulator.c_str()));
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  return pid;
}

int Wait(pid_t pid, const std::string& program) {
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("cannot wait for " + program);
  // An exit with 3 gives 3; an end by a signal has no exit status and gives -1.
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace

int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workDir, const std::string& outFile,
                 const std::string& errFile) {
  return Wait(Start(program, args, workDir, outFile, errFile), program);
}

int StartStopAndWait(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outFile,
                     const std::string& errFile, const std::function<bool()>& ready) {
  const pid_t pid = Start(program, args, workDir, outFile, errFile);
  while (!ready()) {
    // Ended already: nothing more to wait for, and the status stays to be
    // read below.
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped by Wait. With WNOHANG the call also returns 0 while
    // the child still runs; si_pid then stays 0, so the pid must be compared too.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      break;
    }
    usleep(10000);
  }
  // A child that has ended is still unreaped here, so its pid cannot have passed to another
  // process.
  kill(pid, SIGINT);
  return Wait(pid, program);
}

std::string CapturedText(const std::string& fileName) { return ReadFileText(fileName); }

}  // namespace korvane::test
