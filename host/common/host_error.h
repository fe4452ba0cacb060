// Failures that end a command, with the exit code the user is promised.
#pragma once

#include <stdexcept>
#include <string>

namespace ulhost {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitFailure = 1,        // the provider or the machine failed
  kExitUsage = 2,          // the command line or the configuration asks for something wrong
  kExitInterrupted = 130,  // the user stopped it (Ctrl+C), as shells count a stop by SIGINT
};

class HostError : public std::runtime_error {
 public:
  HostError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode code() const { return code_; }

 private:
  ExitCode code_;
};

inline HostError UsageError(const std::string& message) { return {kExitUsage, message}; }
inline HostError Failure(const std::string& message) { return {kExitFailure, message}; }

}  // namespace ulhost
