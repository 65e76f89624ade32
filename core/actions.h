#pragma once
// The stage code's shared actions, by the names the stages use.
#include <string>

#include "engine/game_object.h"

namespace core {

// A random one of the first three children of "FinalParticles" plays, then "ParSound": where
// the last celebration was (on the car at first), or where a task was just done.
void Celebration();
void Celebration(eng::Vec3 at);
void Celebration(const eng::GameObject& at);
// A random one of the first four children of "TaskSounds" plays.
void CheerSound();
// Home: the banner hidden (not over the splash), then build index 0, not a name.
void LoadHome();
// Arm: enable the button's TouchButton and make it pulse. Disarm: the reverse, tweens stopped.
void Arm(eng::GameObject& button);
void Arm(const std::string& button);
void Disarm(eng::GameObject& button);
void Disarm(const std::string& button);

// Sound objects by name.
void PlaySound(const std::string& object);
void StopSound(const std::string& object);
void PlayUnlessPlaying(const std::string& object);
bool IsPlaying(const std::string& object);

// Sprite colours.
void SetColor(eng::GameObject& o, eng::Color c);
void SetAlpha(eng::GameObject& o, float alpha); // keeps red, green and blue
float Alpha(eng::GameObject& o);
// The hint sprite "arrow" that some tools show while held.
void HintColor(eng::Color c);
void HintAlpha(float alpha);
// Every child of `group` gets colour (1, 1, 1, v).
void SetGroupOpacity(const std::string& group, float v);

} // namespace core
