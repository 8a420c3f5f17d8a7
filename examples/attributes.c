/* Sets the exposure, and lists the camera's ordinary attributes. Usage: attributes [EXPOSURE_MS] */
#include "check.h"

#include <zkvora/private.h>

enum { MOST_ATTRIBUTES = 512 };

static void print(KroSessionId session, uint32_t attribute)
{
    const char* name;
    uint32_t type, integer;
    double real;
    check(zkvorauGetAttributeName(session, attribute, &name), "name an attribute");
    check(zkvorauGetAttributeType(session, attribute, &type), "find an attribute's type");

    /* Some attributes can only be written, and some read only during an acquisition. */
    if (type == KRO_TYPE_DOUBLE && kroGetAttribute(session, attribute, &real) >= 0)
        printf("%-52s %g\n", name, real);
    else if ((type == KRO_TYPE_UINT32 || type == KRO_TYPE_BOOL) &&
             kroGetAttribute(session, attribute, &integer) >= 0)
        printf("%-52s %u\n", name, (unsigned)integer);
    else
        printf("%-52s -\n", name);
}

int main(int argc, char** argv)
{
    const double exposureMs = argc > 1 ? atof(argv[1]) : 2.5;
    KroInterfaceId camera;
    KroSessionId session;
    check(kroInterfaceOpen("kro0", &camera), "open the camera");
    check(kroSessionOpen(camera, &session), "open a session");

    /* An idle session stores a value as it comes, and checks it when it is validated for an acquisition. */
    check(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, exposureMs), "set the exposure");
    void* pixels = NULL;
    check(kroSnap(session, &pixels), "snap with that exposure");

    uint32_t attributes[MOST_ATTRIBUTES];
    uint32_t count = MOST_ATTRIBUTES;
    check(zkvorauGetAvailableAttributeKeys(session, KRO_ACCESS_ORDINARY, attributes, &count),
          "list the attributes");
    for (uint32_t i = 0; i < count; ++i)
        print(session, attributes[i]);

    check(kroClose(camera, 1), "close the camera");
    return EXIT_SUCCESS;
}
