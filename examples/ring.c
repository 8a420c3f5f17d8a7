/* Acquires into a ring, looks at each image in place, and reports the rate. Usage: ring [FRAMES] */
#include "check.h"

#include <zkvora/zkvora.h>

#include <time.h>

enum { RING_SIZE = 8 };

static double seconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 120;
    KroInterfaceId camera;
    KroSessionId session;
    check(kroInterfaceOpen("kro0", &camera), "open the camera");
    check(kroSessionOpen(camera, &session), "open a session");

    void* buffers[RING_SIZE] = {NULL};
    check(kroRingSetup(session, RING_SIZE, buffers, 0, 1), "start the ring");

    const double start = seconds();
    uint32_t wanted = 0, skipped = 0;
    for (int frame = 0; frame < frames; ++frame) {
        uint32_t number;
        void* pixels;
        check(kroSessionExamineBuffer2(session, wanted, &number, &pixels), "get the next image");
        /* The camera leaves `pixels` alone until the release. A slow reader gets a newer image. */
        check(kroSessionReleaseBuffer(session), "release the image");
        skipped += (number - wanted) & KRO_BUFFER_NUMBER_MASK;
        wanted = (number + 1) & KRO_BUFFER_NUMBER_MASK;
    }
    const double elapsed = seconds() - start;

    uint32_t lost;
    check(kroGetAttribute(session, KRO_ATTR_LOST_FRAMES, &lost), "count the lost frames");
    check(kroClose(camera, 1), "close the camera");
    printf("%d frames at %.1f frames/s; %u lost by the camera, %u skipped by this program\n", frames,
           frames / elapsed, (unsigned)lost, (unsigned)skipped);
    return EXIT_SUCCESS;
}
