/*
 * Journal entries are built from GetClassName() at the moment of each call, so a state whose name
 * is set after construction logs under that later name. A null journal turns logging off. EventLog
 * adds itself to the queue's global listeners on construction and removes itself on destruction,
 * so it must not outlive the queue.
 */
#pragma once
// Game states that write what happens to them into a journal, and a listener
// that records the named events a queue delivers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "devices/XRenderer.h"
#include "services/EventQueue.h"

namespace StateTest
{

using Zubo::Gamebase::XRenderer;
using State = Zubo::Gamebase::IGameState<XRenderer>;
using Journal = std::vector<std::string>;

class RecordingState : public Zubo::Gamebase::GUIGameState<XRenderer>
{
public:
    // The journal is not owned and must outlive the state, since the destructor logs "~".
    RecordingState(const std::string& name, Journal* journal) : journal_(journal) { SetClassName(name); }
    ~RecordingState() override { Log("~"); }

    // The copy shares the journal pointer and the hooks, so it logs into the same journal.
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override
    {
        return std::make_unique<RecordingState>(*this);
    }

    void Enter() override { Run("Enter", onEnter); }
    void Exit() override { Log("Exit"); }
    void Display(XRenderer&) override { Log("Display"); }
    void Update(float seconds) override
    {
        lastUpdate = seconds;
        Run("Update", onUpdate);
    }
    void Tick() override
    {
        Run("Tick", onTick);
        // Touches the object after the hook, as a real state would.
        ticks++;
        Log("Tick.end");
    }
    void Pause() override { Log("Pause"); }
    // Joins the parameters as k=v separated by commas, in the map's order. An empty map gives
    // "Resume()", the same entry the overload without arguments writes.
    void Resume(const Zubo::Gamebase::StateParameters& parameters) override
    {
        std::string text;
        for (const auto& [key, value] : parameters)
            text += (text.empty() ? "" : ",") + key + "=" + value;
        Log("Resume(" + text + ")");
    }
    void Resume() override { Log("Resume()"); }
    void Activate() override { Log("Activate"); }
    void Deactivate() override { Log("Deactivate"); }
    bool OnOutput(const GUI::OutputEvent&) override
    {
        Log("OnOutput");
        // Every output event is reported as handled.
        return true;
    }

    // Each hook runs right after its call's journal entry is written and receives the state
    // itself.
    std::function<void(RecordingState&)> onEnter, onUpdate, onTick;
    // Stays at -1 until the first Update, so a test can tell whether Update ran.
    float lastUpdate = -1.0f;
    int ticks = 0;

private:
    void Log(const std::string& what)
    {
        if (journal_) journal_->push_back(GetClassName() + "." + what);
    }
    void Run(const std::string& what, const std::function<void(RecordingState&)>& hook)
    {
        Log(what);
        if (hook) hook(*this);
    }

    Journal* journal_;
};

// Records "<event name>(<text>)" for each event delivered by queue.
class EventLog : public Zubo::IGlobalEventListener
{
public:
    explicit EventLog(Zubo::EventQueue& queue, std::vector<std::string> names) : queue_(queue), names_(names)
    {
        queue_.AddGlobalListener(this);
    }
    ~EventLog() override { queue_.RemoveGlobalListener(this); }

    void OnEvent(const Zubo::NamedEvent& event) override
    {
        for (const std::string& name : names_)
            if (queue_.GetEventId(name.c_str()) == event.id) lines.push_back(name + "(" + event.text + ")");
    }

    // Delivers what is queued and returns the lines recorded meanwhile.
    std::vector<std::string> Dispatch()
    {
        lines.clear();
        // lines holds whatever OnEvent recorded while this dispatch ran.
        queue_.DispatchQueue();
        return lines;
    }

    std::vector<std::string> lines;

private:
    Zubo::EventQueue& queue_;
    std::vector<std::string> names_;
};

} // namespace StateTest
