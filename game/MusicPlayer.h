#pragma once
// The background music: one looping track at a time, switched with a fade.
// A new track fades the current one out at 50 volume units a second, then
// opens the new one at volume 0 and fades it in up to the music volume
// setting. Asking for the track that is fading out while a switch waits
// takes the switch back: the track fades in again and keeps playing.
#include <string>
#include <string_view>

namespace Zubo::Gamebase
{
class XMusic;
}

namespace Pippet2
{

class MusicPlayer
{
public:
    // Volume units per second, both ways.
    static constexpr float kFadeSpeed = 50.0f;

    // Switches to the track "sounds/<name>.ogg". The first track starts at
    // once at volume 0; a later one waits for the fade-out of the current.
    void Play(Zubo::Gamebase::XMusic* music, std::string_view name);
    // One frame of the fade; target is the music volume setting (0..100).
    void Update(Zubo::Gamebase::XMusic* music, float seconds, int target);

    const std::string& Current() const { return current_; }
    const std::string& Next() const { return next_; }
    bool FadingOut() const { return fadingOut_; }
    bool FadingIn() const { return fadingIn_; }
    float Volume() const { return volume_; }

private:
    void Start(Zubo::Gamebase::XMusic* music);

    std::string current_;
    std::string next_;
    bool fadingOut_ = false;
    bool fadingIn_ = false;
    float volume_ = 0.0f;
};

} // namespace Pippet2
