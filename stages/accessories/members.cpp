/*
 * Supplies the values that set the five accessory stages apart, one constant AccessoryMember per
 * class, handed to the AccessoryStage base through the virtual member(). Through nextScene,
 * FrontsLightObj leads to kTopLight, TopLightObj to kStickers, StickersObj to kTyres and TyresObj
 * to kFinal, while BumperObj goes straight to kFinal. Where a choice names a GameManager field, a
 * later stage can list that same field under shown.
 */
#include "stages/accessories/members.h"

#include "core/scene_chain.h"

namespace stages::accessories {

using core::GameManager;
namespace scenes = core::scenes;

const AccessoryMember& StickersObj::member() const {
    // Built on the first call and shared by every StickersObj after that, so the returned
    // reference stays valid and nothing that belongs to a single visit may live here. Designated
    // initialisers must keep the order in which AccessoryMember declares its fields.
    static const AccessoryMember m{
        .nextScene = scenes::kTyres,
        .overlay = true,
        .shown = {kColour},
        .carRendererOff = true,
        .bar = {"StickersBar", -2.49f, 5},
        .choices = {{.parent = "Stickers", .field = &GameManager::Sticker}},
    };
    return m;
}

const AccessoryMember& TyresObj::member() const {
    static const AccessoryMember m{
        .nextScene = scenes::kFinal,
        .shown = {kColour, {"Stickers", &GameManager::Sticker}},
        .carRendererOff = true,
        .hintOffOnBar = false,
        .bar = {"TyresBar", -0.49f, 5.5},
        .lastButtonOff = true,
        .choices = {{.parent = "Tyres", .keepLast = true, .field = &GameManager::Tyre}},
    };
    return m;
}

const AccessoryMember& TopLightObj::member() const {
    static const AccessoryMember m{
        .nextScene = scenes::kStickers,
        .shown = {{"BackLights", &GameManager::BackL},
                  {"FrontsLight", &GameManager::FrontL},
                  kColour},
        .board = true,
        .bar = {"TopBar", -2.49f, 5},
        .choices = {{.parent = "TopLights",
                     .field = &GameManager::TopL,
                     .bars = {{"TopBar", -4.43f, 8}}}},
    };
    return m;
}

const AccessoryMember& BumperObj::member() const {
    // The choice names no GameManager field, unlike the choices of the other four stages.
    static const AccessoryMember m{
        .nextScene = scenes::kFinal,
        .shown = {{"BackLights", &GameManager::BackL},
                  {"FrontsLight", &GameManager::FrontL},
                  {"TopLights", &GameManager::TopL},
                  {"Stickers", &GameManager::Sticker},
                  kColour},
        .board = true,
        .bar = {"BumperBar", -2.41f, 5},
        .choices = {{.parent = "Bumpers", .bars = {{"BumperBar", -4.43f, 8}}}},
    };
    return m;
}

const AccessoryMember& FrontsLightObj::member() const {
    // The order of the choices is tied to members.h: FrontLightClick and FrontLight_Reset pass
    // index 0, BackLightClick and BackLight_Reset pass index 1. Swapping the entries would cross
    // the two lights.
    static const AccessoryMember m{
        .nextScene = scenes::kTopLight,
        .colourAfterCarTween = true,
        .board = true,
        .bar = {"FrontBar", -2.49f, 5},
        .choices = {{.parent = "FrontsLight",
                     .field = &GameManager::FrontL,
                     .bars = {{"BackBar", -2.49f, 7}, {"FrontBar", -4.43f, 15}},
                     .enables = "BackBar",
                     .raisesNext = false},
                    {.parent = "BackLights",
                     .field = &GameManager::BackL,
                     .bars = {{"BackBar", -4.43f, 15}}}},
    };
    return m;
}

} // namespace stages::accessories
