#pragma once
// The paint gun's drag handler. Over the car the gun sprays its colour; once the masking is
// gone (PaintBool), every counting step of the movement latch fades the new colour in, until
// it is solid: then the old body is switched off, `next` of PaintObj raised and the gun gone.
#include "core/tool_drag.h"

namespace stages::paint {

// Only the gun's own position counts, all four bounds strict.
inline constexpr float kSprayLeft = -2.69f, kSprayRight = 2.91f, kSprayBottom = -2.76f,
                       kSprayTop = 1.12f;
bool InSprayBox(eng::Vec3 world);

inline constexpr float kGunDepth = -0.87f; // world z of the gun while held
inline constexpr eng::Vec3 kGunParking{4.9663f, -5.5573f, 0};
inline constexpr int kSharedSpray = 5; // the gun's child shown for every colour

class PaintDrag : public core::ToolDrag {
  public:
    // All masking pieces cleared; false from the moment the handler starts.
    static inline bool PaintBool = false;
    float colorsVal = 0.47f; // opacity of the new body colour

  private:
    void Begun() override;
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
    float HeldDepth() const override;
    bool IsGun() const;
    int ColorVal() const;
    void Paint();
    void SprayOff(); // the gun's spray and its sound off
};

} // namespace stages::paint
