#include "Module/Version.h"

namespace {

constexpr const char* nZKVersion_versionStringArray[] = {
    "nZKVersion_CompanyName=ZK",
    "nZKVersion_LegalCopyright=Copyright the ZKVORA authors",
    "nZKVersion_ProductName=ZKVORA",
    "nZKVersion_OriginalFilename=libzkvora.so",
    "nZKVersion_FileDescription=ZKVORA image acquisition driver",
    "nZKVersion_ProductVersion=4.6.4f0",
    "nZKVersion_FileVersion=4.6.4f0",
    "nZKVersion_InternalName=ZKVORA 4.6.4f0",
    "nZKVersion_Comments=2012/01/21 00:59:30, release",
    nullptr,
};

} // namespace

const char* const* nZKVersion_ZKVORA_getVersionStringArray()
{
    return nZKVersion_versionStringArray;
}
