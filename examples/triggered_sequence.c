/* Acquires a sequence, one image for each software trigger, with a longer exposure each time. */
#include "check.h"

#include <zkvora/zkvora.h>

enum { IMAGES = 4, TIMEOUT_MS = 10000 };

/* Expects at least one pixel: a size of 0 would divide 0 by 0 and give NaN. */
static double meanGrey(const uint8_t* pixels, uint32_t size)
{
    double sum = 0;
    for (uint32_t i = 0; i < size; ++i)
        sum += pixels[i];
    return sum / size;
}

int main(void)
{
    KroInterfaceId camera;
    KroSessionId session;
    check(kroInterfaceOpen("kro0", &camera), "open the camera");
    check(kroSessionOpen(camera, &session), "open a session");

    /* Changing a trigger drops the session's buffers, so it comes first. */
    check(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                      TIMEOUT_MS, KRO_TRIGGER_ACTION_BUFFER),
          "configure the trigger");

    uint32_t size;
    /* Null entries ask the driver for buffers; the set-up fills them in, and the loop reads the
       pixels through them. */
    void* buffers[IMAGES] = {NULL};
    const uint32_t skipCounts[IMAGES] = {0};
    check(kroSessionGetBufferSize(session, &size), "read the image's size");
    /* This has to return before any image has come, since the triggers go out only in the loop
       below. */
    check(kroSequenceSetup(session, IMAGES, buffers, skipCounts, 1, 1), "start the sequence");

    for (uint32_t image = 0; image < IMAGES; ++image) {
        const double exposureMs = 1.0 + image;
        /* The order matters: the exposure is in place before the trigger that uses it, and the
           wait keeps the next change from touching an image still under way. The four images get
           1, 2, 3 and 4 ms. */
        check(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, exposureMs), "set the exposure");
        check(kroSetAttribute(session, KRO_ATTR_SEND_SOFTWARE_TRIGGER, 1), "send a trigger");
        check(kroSessionWaitBuffer(session, image, TIMEOUT_MS), "wait for the image");
        printf("Image %u: %.0f ms, mean grey %.1f\n", (unsigned)image, exposureMs,
               meanGrey(buffers[image], size));
    }

    check(kroClose(camera, 1), "close the camera");
    return EXIT_SUCCESS;
}
