// Test child: writes what it received to "echo_args.out" in its working folder: the working
// folder, then every argument after the program name, then the descriptors above 2 it found
// open at start, each followed by a NUL byte. Exits with the number of arguments, or sleeps
// first when the only argument is "--sleep".
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  std::vector<std::string> open_fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != own) open_fds.emplace_back(e->d_name);
    }
    closedir(d);
  }
  if (argc == 2 && std::strcmp(argv[1], "--sleep") == 0) {
    sleep(30);
    return 0;
  }
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 100;
  std::FILE* out = std::fopen("echo_args.out", "wb");
  if (!out) return 101;
  std::fwrite(cwd, 1, std::strlen(cwd) + 1, out);
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
  std::fputs("fds:", out);
  for (auto& f : open_fds) std::fputs((f + ",").c_str(), out);
  std::fputc(0, out);
  if (std::fclose(out) != 0) return 102;
  return argc - 1;
}
