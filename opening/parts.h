// The six parts of OPENING, in the order OpeningMain runs them. Each returns
// when the music reaches its end position.
#pragma once

void LogoPart();      // returns when Order is 8 or more
void TitlePart();     // Order = 12
void DotShadePart();  // Order = 14
void RibbonPart();    // Order = 18
void TorusPart();     // Order = 26
void ZoomPart();      // Order = 30
