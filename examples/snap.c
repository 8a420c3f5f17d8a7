/* Snaps one image and saves it as a PNG. Usage: snap [FILE] */
#include "check.h"

#include <zkvora/private.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "snap.png";
    KroInterfaceId camera;
    KroSessionId session;
    check(kroInterfaceOpen("kro0", &camera), "open the camera");
    check(kroSessionOpen(camera, &session), "open a session");

    uint32_t serialNumber;
    char name[KRO_BOARD_NAME_SIZE];
    check(kroGetAttribute(camera, KRO_ATTR_GETSERIAL, &serialNumber), "read the serial number");
    /* The name is looked up by serial number, so that attribute has to be read first. */
    check(zkvorauGetBoardName(serialNumber, name), "read the camera's name");
    printf("Camera: %s, serial number %08X\n", name, (unsigned)serialNumber);

    /* A null buffer asks the driver for one, which lasts until the camera is closed. */
    void* pixels = NULL;
    uint32_t width, height, rowPixels;
    check(kroSnap(session, &pixels), "snap an image");
    check(kroSessionGetROI(session, NULL, NULL, &height, &width), "read the image's size");
    check(kroGetAttribute(session, KRO_ATTR_ROWPIXELS, &rowPixels), "read the length of a row");
    printf("Image:  %ux%u\n", (unsigned)width, (unsigned)height);

    /* The writer takes its stride in bytes. With one 8-bit component a pixel is one byte, so the
       row length in pixels serves as it is; wider pixels would need it multiplied. Rows may be
       longer than the image is wide, so the width would not do. */
    const int saved = stbi_write_png(path, (int)width, (int)height, 1, pixels, (int)rowPixels);
    /* The pixels go with the camera, so the file is written before this. A failed write is
       reported only afterwards, with the camera closed. */
    check(kroClose(camera, 1), "close the camera");
    if (!saved) {
        fprintf(stderr, "Could not write %s.\n", path);
        return EXIT_FAILURE;
    }
    printf("File:   %s\n", path);
    return EXIT_SUCCESS;
}
