#pragma once
// The washing tools' drag handler: the shower wets and rinses, the cleaner wipes the drops
// away; the sponge and the brush only make their sound here (their contacts do the soaping).
#include "core/tool_drag.h"

namespace stages::washing {

// Tools count progress only with their centre over the car.
inline constexpr float kWorkLeft = -2.7f, kWorkRight = 2.56f, kWorkBottom = -2.72f,
                       kWorkTop = 1.44f;
bool InWorkArea(eng::Vec3 world);

// While the cleaner still has water to wipe, the drops never look fainter than this: a car
// that looks dry but still counts would make a child think the stage is stuck.
inline constexpr float kWetLook = 0.5f;
// The drops' opacity for the water left (1 to 0); 0 once it is all gone.
float WetLook(float water);

class SaloonDrag : public core::ToolDrag {
  public:
    float DropsVal = 0;    // shower: the drops' opacity, rising to 1
    float soapVal = 1;     // shower: the soap's opacity while it is rinsed
    float cleanerVal = 1;  // cleaner: the drops' opacity while they are wiped
    bool soapBool = false; // shower: this pass has rinsed soap

  private:
    void Begun() override;
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
    void ShowerWork();
    void CleanerWork();
    void ShowerOff(); // the spray and its sound off
    bool Is(const char* tool) const;
};

} // namespace stages::washing
