/*
 * Holds the path of one pending installer for the whole run, and starts an installer through the
 * caller's actions only after the caller's verifier accepts it.
 */
#include "shell/core/commands/PendingExitCommand.h"

#include <spawn.h>

extern char** environ;

namespace tavelmir {

std::string& PendingExitCommand() {
  static std::string command;
  return command;
}

bool RunPendingExitCommand(const std::string& installer, TSignatureVerifier& verifier,
                           const TExitCommandActions& actions) {
  // An empty path means nothing is pending, so the user is told nothing.
  if (installer.empty()) return false;
  if (verifier.Verify(installer) && actions.Spawn && actions.Spawn({installer})) return true;
  if (actions.Tell)
    actions.Tell("The downloaded update was not started, because its signature could not be verified.||"
                 "The file is \"" + installer + "\".");
  return false;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // posix_spawn wants a null-terminated array of char pointers; these borrow the strings in argv,
  // which outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  return ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0;
}

}  // namespace tavelmir
