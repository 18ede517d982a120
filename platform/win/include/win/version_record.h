// The version record of our own modules: what GetFileVersionInfoW reads from a module of this project.
//
// A module carries one record in its ELF section "vorn_version": the text "VORNVER1", a NUL, and
// lines "Key=Value" (UTF-8), of which FileVersion and ProductVersion ("a.b.c.d") fill the fixed
// version information and every line becomes a string of the block "040504b0" (Czech, Unicode).
// The build writes the record with vorn_version_record() of platform/win/cmake/VornVersion.cmake;
// a source may also write one itself:
//
//   VORN_VERSION_RECORD("FileVersion=4.1.0.12\nProductVersion=4.1.0.0\n");
#pragma once

#define VORN_VERSION_RECORD(lines)                                                              \
    extern "C" __attribute__((section("vorn_version"), used, visibility("hidden")))               \
    const char vorn_version_record[] = "VORNVER1\0" lines
