#pragma once
// The five accessory stages. Each is the family (accessory_stage.h) with its own values, all
// side by side in members.cpp; here only their message names.
#include "stages/accessories/accessory_stage.h"

namespace stages::accessories {

class StickersObj : public AccessoryStage {
  public:
    static inline bool next = false;
    void StickersClick(int i) { Choose(0, i); }
    void TopLight_Reset() { Reset(0); } // hides the stickers

  protected:
    const AccessoryMember& member() const override;
    bool& nextFlag() override { return next; }
};

class TyresObj : public AccessoryStage {
  public:
    static inline bool next = false;
    void StickersClick(int i) { Choose(0, i); }
    void Tyres_Reset() { Reset(0); }

  protected:
    const AccessoryMember& member() const override;
    bool& nextFlag() override { return next; }
};

class TopLightObj : public AccessoryStage {
  public:
    static inline bool next = false;
    void TopLightClick(int i) { Choose(0, i); }
    void TopLight_Reset() { Reset(0); }

  protected:
    const AccessoryMember& member() const override;
    bool& nextFlag() override { return next; }
};

class BumperObj : public AccessoryStage {
  public:
    static inline bool next = false;
    void StickersClick(int i) { Choose(0, i); }
    void Tyres_Reset() { Reset(0); } // hides the bumpers

  protected:
    const AccessoryMember& member() const override;
    bool& nextFlag() override { return next; }
};

// Two steps: a front light brings the back-light bar; only a back light brings the next button.
class FrontsLightObj : public AccessoryStage {
  public:
    static inline bool next = false;
    void FrontLightClick(int i) { Choose(0, i); }
    void BackLightClick(int i) { Choose(1, i); }
    void FrontLight_Reset() { Reset(0); }
    void BackLight_Reset() { Reset(1); }

  protected:
    const AccessoryMember& member() const override;
    bool& nextFlag() override { return next; }
};

} // namespace stages::accessories
