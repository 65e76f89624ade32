#pragma once
// The child's choices and the washing counters, kept for the whole run of the game.
#include <cstdint>

namespace core {

class GameManager {
  public:
    static GameManager& Instance();

    int32_t carNmbr = 0;
    int32_t Color = 0;
    int32_t Sticker = 0;
    int32_t Tyre = 0;
    int32_t TopL = 0;
    int32_t FrontL = 0;
    int32_t BackL = 0;
    int32_t SoapVal = 0;
    int32_t BrushVal = 0;
};

} // namespace core
