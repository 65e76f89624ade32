#pragma once
// The break reminder: after "BreakMinutes" of game time since launch or since the last break,
// a calm night picture with a sleeping car and a lullaby covers the game, and only a grown-up
// (its gate) wakes the car. It comes at once on the menu and otherwise when the next scene
// starts, so a stage is never cut in half. While it is up the game's clock stands still, as
// under a full-screen advert, and the back key does nothing else.
//
// One object for the run (prefab "break_time", in the start scene), kept across loads; a copy
// that a later visit of the start scene brings destroys itself. Its parts by name:
//   Panel            shown only while up; its collider holds every touch
//   Panel/Lullaby    a sound source (music) that plays while up
// The panel's wake button is a TouchButton whose gate is the object's own child gate.
#include "engine/component.h"
#include "engine/game_object.h"

namespace core {

class BreakTime : public eng::Component {
  public:
    static eng::Handle<BreakTime> instance;

    void created() override;
    void update() override;
    bool onBackKey() override;
    void validate() const override;
    bool up() const;
    // Game time at which the next break falls due, counted from launch or the last break.
    double since() const { return since_; }

    void BreakOver();

  private:
    void show();
    void place();
    double since_ = 0;
    bool due_ = false;
    eng::Handle<eng::GameObject> dueIn_; // the scene's camera when the break fell due
};

} // namespace core
