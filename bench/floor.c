/* The floor the whole-process benchmarks are measured against: read a file
   whole with read() into memory the kernel may back with huge pages, then
   make one memchr pass over it, counting the bytes equal to the argument. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor FILE BYTE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size <= 0) {
        perror(argv[1]);
        return 1;
    }
    const size_t hugePage = (size_t)2 << 20;
    size_t size = (size_t)info.st_size;
    size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    unsigned char* data = aligned_alloc(hugePage, rounded);
    if (!data) return 1;
    madvise(data, rounded, MADV_HUGEPAGE);
    for (size_t done = 0; done < size;) {
        ssize_t got = read(fd, data + done, size - done);
        if (got <= 0) {
            perror("read");
            return 1;
        }
        done += (size_t)got;
    }
    int wanted = (int)strtol(argv[2], NULL, 0);
    size_t count = 0;
    for (const unsigned char* at = data; (at = memchr(at, wanted, size - (size_t)(at - data))) != NULL; ++at)
        ++count;
    printf("%zu\n", count);
    free(data);
    close(fd);
    return 0;
}
