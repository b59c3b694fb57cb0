/*
 * Holds the region records and RGNLoaded, which RGN_MakeForm sets after loading.
 */
#include "rgn/region_tables.h"

RgnSlot RGNTable[10];
UserRgnSlot UserRGNTable[8];
std::int16_t RGNLoaded = 0;

void RGN_LoadData() {
  RGN_Data0();
  RGN_Data1();
  RGN_Data2();
  RGN_Data3();
  RGN_Data4();
  RGN_Data5();
  RGN_Data6();
  RGN_Data7();
  RGN_Data8();
}
