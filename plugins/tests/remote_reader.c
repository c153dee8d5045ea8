/* Reads the player's shared block the way the SDK describes, for the tests:
 * remote_reader NAME SECONDS reads for that long and checks every record it
 * keeps is whole (the writer keeps Duration = Track x 1000 and the title's
 * first character the track's digit). Prints "ok N" or "torn". */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include "ruvo_addon.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const int fd = shm_open(argv[1], O_RDONLY, 0);
    if (fd < 0) return 3;
    const unsigned char* block = mmap(NULL, RUVO_REMOTE_BLOCK_SIZE, PROT_READ, MAP_SHARED, fd, 0);
    if (block == MAP_FAILED) return 4;
    const uint32_t* sequence = (const uint32_t*)(block + RUVO_REMOTE_BLOCK_SEQUENCE);
    const time_t end = time(NULL) + atoi(argv[2]);
    long kept = 0;
    while (time(NULL) < end) {
        TRuvoFileInfoRecord r;
        const uint32_t before = __atomic_load_n(sequence, __ATOMIC_ACQUIRE);
        if (before & 1) continue;
        memcpy(&r, block, sizeof r);
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        if (__atomic_load_n(sequence, __ATOMIC_RELAXED) != before) continue;
        uint32_t track, duration;
        memcpy(&track, &r.Track, 4);
        memcpy(&duration, &r.Duration, 4);
        const unsigned char* title = (const unsigned char*)r.Title;
        if (track && (duration != track * 1000 || title[0] != '0' + track % 10)) {
            puts("torn");
            return 1;
        }
        kept++;
    }
    printf("ok %ld\n", kept);
    return 0;
}
