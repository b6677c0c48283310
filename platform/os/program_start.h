#pragma once
// What every program of the suite sets up before anything else, in one place: its main
// calls start_program() first, and so do the benchmark programs, so that they measure
// what the programs do.
namespace platform {

// - A write past the process's file size limit fails with EFBIG and is reported, instead of
//   ending the program (report_file_size_limit_as_error).
// - Freed memory stays with the process, up to a bound, for the next file to reuse. By
//   default the C library hands the top of the heap back to the system as soon as 128 KB
//   of it are free, and sends blocks from 128 KB up straight to the system: a program that
//   writes one database or grid after another (each file's records, batch buffer and index
//   freed when the file is done) would have every page of the next file's memory faulted in
//   afresh, and each hand-back flushes the address translations of every processor the
//   program ran on. Up to 16 MB of free heap are kept, and blocks up to 4 MB come from
//   the heap; larger ones (whole grids) still come from and go back to the system.
// - A program linked whole (the runoff model, which a watershed run starts once per cell)
//   looks users and groups up in the system's files alone (/etc/passwd, /etc/group): the
//   modules of the user database's other sources cannot be loaded into it. A user that only
//   those other sources know is unknown to it: a file that such a user's save may have cut
//   short is not settled there (platform/os/unfinished_save.h), and the program says so.
void start_program();

}  // namespace platform
