// The region tables: one rectangle list per sprite picture, in the byte layout of RGNDATA.
#pragma once

#include <cstdint>

inline constexpr int kRgnSlotBytes = 512;      // header + 30 rectangles
inline constexpr int kUserRgnSlotBytes = 272;  // header + 15 rectangles

struct RgnSlot {
  alignas(8) std::uint8_t bytes[kRgnSlotBytes];
};
struct UserRgnSlot {
  alignas(8) std::uint8_t bytes[kUserRgnSlotBytes];
};

// Records 0 to 8 are the sprites; record 9 is never filled. Nothing ever fills UserRGNTable.
extern RgnSlot RGNTable[10];
extern UserRgnSlot UserRGNTable[8];
extern std::int16_t RGNLoaded;

// Each writes its sprite's whole record into its slot; generated from the pictures.
void RGN_Data0();
void RGN_Data1();
void RGN_Data2();
void RGN_Data3();
void RGN_Data4();
void RGN_Data5();
void RGN_Data6();
void RGN_Data7();
void RGN_Data8();

// Fills records 0 to 8 in index order.
void RGN_LoadData();
