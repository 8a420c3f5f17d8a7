set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# The libraries lie side by side and find each other there, in the build tree and once installed.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH $ORIGIN)

# PowerPC would fuse multiply and add, and attribute bounds are compared exactly on both builds.
add_compile_options(-ffp-contract=off)
# Without it, a 32-bit process cannot list a directory whose file system has 64-bit offsets.
add_compile_definitions(_FILE_OFFSET_BITS=64)

if(ZKVORA_SANITIZERS)
    add_compile_options(-fsanitize=${ZKVORA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # The module's tables check their invariants after every change; the optimised build leaves that out.
    add_compile_definitions(ZKVORA_CHECK_INVARIANTS)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${ZKVORA_SANITIZERS})
endif()

# Everything that we write links this; third-party sources do not.
add_library(zkvora_flags INTERFACE)
target_compile_options(zkvora_flags INTERFACE
    -Wall -Wextra
    $<$<BOOL:${ZKVORA_WARNINGS_AS_ERRORS}>:-Werror>
    # Rows of tables name only the fields that differ from their defaults.
    -Wno-missing-field-initializers
    # Unique symbols would pin the module in memory, and dlclose must stop it.
    $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>
    # GCC 12 reports impossible overlaps inside std::string's concatenation.
    $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-restrict -Wno-psabi>)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_libraries(zkvora_flags INTERFACE atomic)
endif()

# The sources below the current directory that match the patterns. New files need no edit to any list.
function(zkvora_glob result)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
    set(${result} ${files} PARENT_SCOPE)
endfunction()
