// The show from a song position: `show` plays from 0:0 unseen up to the
// song start it was given (its programs get that position as
// VPC_CATCH_UP_TO and the song from 0:0), so that what it shows there is what
// the whole show shows. Meanwhile the front end keeps a progress line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/config.h"

namespace pc {

// The order at which the show's last part ends.
constexpr uint16_t kShowEndOrder = 82;

// For show: a valid song start other than 0:0 among the settings (the last
// VPC_SONG_START wins, as for the machine) becomes VPC_CATCH_UP_TO, and the
// song starts at 0:0. A bad value is left for the machine's parser to name.
void MoveSongStartToCatchUp(std::vector<std::string>& env);
// An error line when the show would catch up to its end or past it.
std::string CheckShowCatchUp(const machine::Config& cfg);

// The progress line on standard error, from the song position in the
// machine this process is attached to. Start once before the first program;
// Show often while a program runs; End when the run stops (it closes a line
// left open, saying where the catch-up stopped).
void StartCatchUpProgress(const machine::Config& cfg);
bool CatchUpPending();
void ShowCatchUpProgress();
void EndCatchUpProgress();

}  // namespace pc
