#pragma once
// Processes that tests need as they are, such as the number of one that no longer runs.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The number of a process that has ended and been reaped.
inline pid_t ended_process()
{
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}
