/*
 * Puts together what a run needs before its first scene: the table of component types, and an
 * engine given its scenes, sprites, store, sound device and texts. gameRegistry() supplies the
 * table an engine is constructed with, and setUpGame() then fills that engine. checkScenes() reads
 * the scene library that setUpGame() installs, so it has to come after. Bad scene or sound data
 * leaves as an exception, while store problems go to the engine's log.
 */
#include "app/game.h"

#include <map>
#include <system_error>

#include "core/register.h"
#include "core/settings.h"
#include "engine/audio/synth.h"
#include "engine/builtin.h"
#include "engine/scene_loader.h"
#include "engine/texts.h"
#include "shell/register.h"
#include "stages/accessories/register.h"
#include "stages/dent/register.h"
#include "stages/engine/register.h"
#include "stages/finale/register.h"
#include "stages/garage/register.h"
#include "stages/interior/register.h"
#include "stages/mirror/register.h"
#include "stages/paint/register.h"
#include "stages/tyre/register.h"
#include "stages/washing/register.h"

namespace app {

void registerGameComponents(eng::ComponentRegistry& registry) {
    shell::registerShellComponents(registry);
    stages::washing::registerWashingComponents(registry);
    stages::dent::registerDentComponents(registry);
    stages::engine::registerEngineComponents(registry);
    stages::tyre::registerTyreComponents(registry);
    stages::paint::registerPaintComponents(registry);
    stages::accessories::registerAccessoryComponents(registry);
    stages::interior::registerInteriorComponents(registry);
    stages::mirror::registerMirrorComponents(registry);
    stages::finale::registerFinaleComponents(registry);
    stages::garage::registerGarageComponents(registry);
}

eng::ComponentRegistry& gameRegistry() {
    static eng::ComponentRegistry registry;
    // A local static is initialised once, even when threads race to it, so the types are
    // registered a single time and later calls get the same filled registry.
    static const bool filled = [] {
        eng::registerEngineComponents(registry);
        core::registerCoreComponents(registry);
        registerGameComponents(registry);
        return true;
    }();
    (void)filled;
    return registry;
}

namespace {
// Without a recipe file every clip is known and lasts a second (fixtures need no sounds).
std::map<std::string, double> clipLengths(const std::filesystem::path& assets) {
    std::map<std::string, double> lengths;
    std::filesystem::path recipes = assets / "sounds.json";
    std::error_code ec;
    // With an error code exists() answers false instead of throwing, so a path that cannot be
    // examined also gives the empty map.
    if (!std::filesystem::exists(recipes, ec)) return lengths;
    auto clips = eng::audio::ClipLibrary::fromFile(recipes.string());
    for (const std::string& name : clips.names())
        lengths[name] = clips.duration(name);
    return lengths;
}
} // namespace

void setUpGame(eng::Engine& engine, const GamePaths& paths) {
    engine.setScenes(eng::SceneLibrary::fromDirectory(paths.scenes));
    engine.sprites().scanDirectory(paths.assets.string());
    std::error_code ec;
    std::filesystem::create_directories(paths.data, ec); // the store reports what still fails
    // The callback keeps a reference to the engine, so the engine must stay where it is for as
    // long as the store can report.
    engine.setStore(std::make_unique<eng::Store>(
        paths.data / "store.json",
        [&engine](const std::string& problem) { engine.log().error(problem); }));
    engine.setSoundDevice(std::make_unique<eng::RecordingSoundDevice>(clipLengths(paths.assets)));
    // The grown-ups' settings hold from the first frame, whichever scene it is.
    eng::texts().setDirectory(paths.assets / "texts");
    core::ApplySettings();
}

void checkScenes(eng::Engine& engine) {
    // Nothing is caught here, so the first bad scene ends the loop and those after it in the list
    // go unbuilt.
    for (const std::string& name : engine.scenes()->buildList())
        engine.checkScene(name);
}

} // namespace app
