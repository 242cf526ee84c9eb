/*
 * Drives one music device through a fade state machine. Play decides whether to start a track at
 * once, queue it behind a fade-out, or cancel a pending switch. Update is called once a frame and
 * moves volume_ by kFadeSpeed times the frame's seconds. Start is shared by both: it resets the
 * volume to 0, enters the fade-in and opens the current track looping. A null device still
 * advances the state, so the fades run even without sound.
 */
#include "game/MusicPlayer.h"

#include <algorithm>

#include "base/Log.h"
#include "base/TextFormat.h"
#include "devices/XMusic.h"

namespace Pippet2
{

void MusicPlayer::Play(Zubo::Gamebase::XMusic* music, std::string_view name)
{
    if (fadingOut_)
    {
        // Reversing keeps volume_ where the fade-out left it, so the fade-in resumes from that
        // level.
        if (name == current_)
        {
            // The fading track is wanted again: no switch, back up it goes.
            next_.clear();
            fadingOut_ = false;
            fadingIn_ = true;
        }
        else
            next_ = name;
        return;
    }
    if (name == current_)
        return;
    if (current_.empty())
    {
        current_ = name;
        Start(music);
        return;
    }
    next_ = name;
    fadingOut_ = true;
    fadingIn_ = false;
}

void MusicPlayer::Update(Zubo::Gamebase::XMusic* music, float seconds, int target)
{
    target = std::clamp(target, 0, 100);
    if (fadingOut_)
    {
        // From volume 100 at 50 units a second, the fade-out reaches 0 after 2 seconds of updates.
        volume_ -= kFadeSpeed * seconds;
        if (volume_ <= 0.0f)
        {
            fadingOut_ = false;
            current_ = std::move(next_);
            next_.clear();
            Start(music);
        }
        else if (music)
            music->SetVolume(static_cast<int>(volume_));
        return;
    }
    if (fadingIn_)
    {
        volume_ += kFadeSpeed * seconds;
        // If the setting is lowered below the current level mid-fade, the fade ends at once at the
        // new setting.
        if (volume_ >= static_cast<float>(target))
        {
            fadingIn_ = false;
            volume_ = static_cast<float>(target);
            if (music)
                music->SetVolume(target);
        }
        else if (music)
            music->SetVolume(static_cast<int>(volume_));
        return;
    }
    // Steady: a changed volume setting is where the next fade-out starts.
    if (!current_.empty())
        volume_ = static_cast<float>(target);
}

void MusicPlayer::Start(Zubo::Gamebase::XMusic* music)
{
    volume_ = 0.0f;
    fadingIn_ = true;
    if (!music)
        return;
    music->SetVolume(0);
    const std::string path = Zubo::Strings::TextFormat("sounds/%1%.ogg").Arg(current_).Str();
    if (!music->Open(path.c_str()))
    {
        Zubo::LogMessage("Corvanta::PlayMusic cannot open %s", path.c_str());
        return;
    }
    music->Play(true);
}

} // namespace Pippet2
