// Writing the picture embedded in an ID3v2 picture frame to a file.
#pragma once
#include <cstddef>
#include <cstdint>

// APIC (2.3/2.4): the picture is found by its shape after the MIME type's "/".
void ExtractApicPicture(const uint8_t* payload, size_t length, bool fastPicture, const char16_t* picturePath);
// PIC (2.2): everything from the first 0xFF or 0x89 byte.
void ExtractPicPicture(const uint8_t* payload, size_t length, const char16_t* picturePath);

// The repair of a JPEG written with ID3 unsynchronisation: drops each 0x00 that
// follows an 0xFF in the input and stops after the first FF D9. Returns the bytes
// written to out (which has room for length bytes).
size_t RepairUnsynchronisedJpeg(const uint8_t* in, size_t length, uint8_t* out);
