/*
 * How much memory a session's buffers take from the process, for the caller that comes nearest to the bound
 * of docs/architecture.md ("Buffers of the driver's"): it holds its whole peak in buffers of one size class,
 * lets them all go, and does the same with each larger class in turn, round after round. It prints the growth
 * of the heap in use (mallinfo2) and of the address space (VmSize) as multiples of the peak, for created
 * buffers, for the buffers of set-ups, and for both in turn.
 *
 * Usage: reserved_memory [ROUNDS [KIND]], KIND being created, setups or both; 10000 rounds of each by
 * default, each kind in a process of its own, since a process keeps the address space that an earlier kind
 * gave back and would hand it to the next one without growing.
 */
#include "../examples/check.h"

#include <zkvora/zkvora.h>

#include <malloc.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

enum { PEAK = 1 << 20, SMALLEST = 64, PAGE = 4096, WIDEST = 512, TALLEST = 480 };

/* The size classes up to the peak: powers of two up to a page, then two an octave. */
static uint32_t classes[64];
static int classCount;

static void listClasses(void)
{
    for (uint32_t size = SMALLEST; size <= PAGE; size *= 2)
        classes[classCount++] = size;
    for (uint32_t octave = PAGE; octave < PEAK; octave *= 2) {
        classes[classCount++] = octave + octave / 2;
        classes[classCount++] = 2 * octave;
    }
}

static double heapInUse(void)
{
    const struct mallinfo2 info = mallinfo2();
    return (double)(info.uordblks + info.hblkhd);
}

static double addressSpace(void)
{
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    double kilobytes = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmSize:", 7) == 0)
            kilobytes = atof(line + 7);
    if (status)
        fclose(status);
    return kilobytes * 1024;
}

static void* held[PEAK / SMALLEST];

static void createdRound(KroSessionId session, uint32_t size)
{
    const uint32_t count = PEAK / size;
    for (uint32_t i = 0; i < count; ++i)
        check(kroCreateBuffer(session, KRO_MEMORY_HOST, size, &held[i]), "create a buffer");
    for (uint32_t i = 0; i < count; ++i)
        check(kroDisposeBuffer(held[i]), "dispose of a buffer");
}

static void setUp(KroSessionId session, uint32_t count, uint32_t width, uint32_t height)
{
    check(kroSessionConfigureROI(session, 0, 0, height, width), "set the region");
    memset(held, 0, count * sizeof held[0]);
    check(kroRingSetup(session, count, held, 0, 0), "set up a ring");
}

/* An image of the class's size, or as near below it as the sensor allows; then a set-up of one small image
 * lets the ring's buffers go. */
static void setupRound(KroSessionId session, uint32_t size)
{
    uint32_t width = size < WIDEST ? size : WIDEST;
    uint32_t height = size / width;
    if (height > TALLEST) {
        width = 640;
        height = size / width;
    }
    setUp(session, PEAK / size, width, height);
    setUp(session, 1, 8, 8);
}

static void measure(const char* kind, uint32_t rounds)
{
    KroInterfaceId camera;
    KroSessionId session;
    check(kroInterfaceOpen("kro0", &camera), "open the camera");
    check(kroSessionOpen(camera, &session), "open a session");
    check(kroSessionConfigureROI(session, 0, 0, 8, 8), "set the region");

    const int created = strcmp(kind, "setups") != 0;
    const int setups = strcmp(kind, "created") != 0;
    const double heapBefore = heapInUse(), spaceBefore = addressSpace();
    for (uint32_t round = 0; round < rounds; ++round) {
        const uint32_t size = classes[round % classCount];
        if (created)
            createdRound(session, size);
        /* The sensor's largest image bounds the classes that a set-up reaches. */
        if (setups && size <= 640 * TALLEST)
            setupRound(session, size);
    }
    printf("%-8s %6u rounds: heap in use %6.2f, address space %6.2f times the peak\n", kind, rounds,
           (heapInUse() - heapBefore) / PEAK, (addressSpace() - spaceBefore) / PEAK);
    check(kroClose(camera, 1), "close the camera");
}

/* Runs this program again for one kind, and waits for it. */
static void measureApart(const char* kind, const char* rounds)
{
    extern char** environ;
    char* const arguments[] = {"reserved_memory", (char*)rounds, (char*)kind, NULL};
    pid_t child;
    int status = 0;
    if (posix_spawn(&child, "/proc/self/exe", NULL, NULL, arguments, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "reserved_memory: the measurement of %s failed\n", kind);
        exit(1);
    }
}

int main(int argc, char** argv)
{
    const char* rounds = argc > 1 ? argv[1] : "10000";
    listClasses();
    if (argc > 2) {
        measure(argv[2], (uint32_t)atoi(rounds));
        return 0;
    }
    measureApart("created", rounds);
    measureApart("setups", rounds);
    measureApart("both", rounds);
    return 0;
}
