/*
 * Turns the line-based song text into a Song. A Reader takes the lines in order: it writes global
 * settings and part declarations straight into the Song, and it collects each section's notes in
 * bar and step form inside a Section that it owns. Finish then expands the play list into absolute
 * notes on the loop's timeline. Parts and meter must come before the first section. A section
 * stays open until the next section, play or end line, or until the text ends, and closing it
 * checks that its parts agree on the bar count. Size limits are checked while reading and again in
 * Finish for the expanded song.
 */
#include "tools/contentgen/audio/Song.h"

#include <algorithm>
#include <map>
#include <memory>

#include "base/Log.h"
#include "tools/contentgen/audio/TextScan.h"

namespace Contentgen::Audio
{

namespace
{

// Upper bound for a part's grid setting, in steps per bar.
constexpr int kMaxGrid = 64;
constexpr int kMaxSectionBars = 256;
// Counted across the '+'-joined keys of one step token.
constexpr std::size_t kMaxChord = 8;
// Counts section entries over all play lines together, since each play line appends to the same
// arrangement.
constexpr std::size_t kMaxArrangement = 512;

// A note inside one section: position in bars from the section's start, and
// the step it starts on (for the metric accent).
struct SectionNote
{
    int part;
    int bar;
    int step;
    // Copied from the part when the note is read, so Place can turn steps into bars from the note
    // alone.
    int grid;
    int steps; // length in steps
    int key;
    int accent; // -1 ghost, 0 plain, 1 accent
};

// Tracks one part's progress inside one section. bars counts finished bars. open holds the indices
// into Section::notes of the chord started most recently. lastBar keeps the previous bar's tokens
// for '%'. The track lives across bar lines and part lines, so a '-' can hold a note over a bar
// line.
struct PartTrack
{
    int bars = 0;
    std::vector<std::size_t> open; // notes a '-' would lengthen
    std::vector<std::string_view> lastBar;
};

struct Section
{
    std::string name;
    // Stays 0 while parts are read; CloseSection sets it from the tracks' agreed bar count.
    int bars = 0;
    std::vector<SectionNote> notes;
    // Keyed by part index; a part gets an entry only once it has a line in this section.
    std::map<int, PartTrack> tracks;
};

// Percussion names on the General MIDI drum map.
int DrumKey(std::string_view name)
{
    static constexpr std::pair<std::string_view, int> kDrums[] = {
        {"k", 36}, {"i", 37}, {"s", 38}, {"x", 39}, {"t", 45}, {"h", 42}, {"p", 44}, {"o", 46},
        {"m", 47}, {"u", 50}, {"c", 49}, {"r", 51}, {"a", 54}, {"w", 56}, {"l", 70}, {"j", 57}};
    // Linear search; any name not in the table gives -1, which Chord reports as an unknown drum.
    for (const auto& [n, key] : kDrums)
        if (name == n)
            return key;
    return -1;
}

// "c4", "f#3", "bb2": letter, optional sharp or flat, octave 0..9 (c4 = 60).
int PitchKey(std::string_view name)
{
    // Semitones above c for each letter, indexed by the letter minus 'a'.
    static constexpr int kClass[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g')
        return -1;
    int key = kClass[name[0] - 'a'];
    std::size_t i = 1;
    // 'b' counts as a flat only in a three-character name, so "b3" is the note b and "bb3" is b
    // flat.
    if (name[i] == '#' || (name[i] == 'b' && name.size() == 3))
    {
        key += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
        return -1;
    // Octave o adds 12*(o+1): "f#3" is 5+1+48 = 54, "bb2" is 11-1+36 = 46, "cb4" is -1+60 = 59.
    key += 12 * (name[i] - '0' + 1);
    // Names above g9 (127) fail here, such as "g#9" at 128 or any a9 or b9.
    return key >= 0 && key <= 127 ? key : -1;
}

// Used for both part and section names.
bool ValidName(std::string_view name)
{
    return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Carries the parse state between calls. Line must be called once for each source line in order,
// then Finish once; Message holds the text of the most recent failure.
class Reader
{
public:
    explicit Reader(Song& song) : song_(song) {}

    // Dispatches on the first word. A word that is no keyword is read as a part name, but only
    // while a section is open. A line that SplitWords turns into no words is accepted.
    bool Line(int number, std::string_view line)
    {
        line_ = number;
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            return true;
        const std::string_view key = words[0];
        if (key == "title")
            return Title(line);
        if (key == "tempo")
            return Tempo(words);
        if (key == "meter")
            return Meter(words);
        if (key == "reverb")
            return Reverb(words);
        if (key == "part")
            return Part(words);
        if (key == "section")
            return StartSection(words);
        if (key == "end")
            return words.size() == 1 ? CloseSection() : Fail("end takes no value");
        if (key == "play")
            return Play(words);
        if (section_)
            return PartLine(line, words);
        return Fail("unknown key '" + std::string(key) + "'");
    }

    bool Finish()
    {
        // With line_ at 0, later failure messages carry no line prefix. Closing the open section
        // here lets a song end without an end line.
        line_ = 0;
        if (!CloseSection())
            return false;
        if (arrangement_.empty())
            return Fail("no play line: nothing to play");
        // This first pass only sums, so the note count and the length are checked before any note
        // is copied. Repeats multiply the count: a 1000-note section played 250 times gives 250000
        // notes, over the limit, though the section alone passed.
        std::size_t total = 0;
        int offset = 0;
        for (const Section* s : arrangement_)
        {
            total += s->notes.size();
            offset += s->bars;
        }
        // Must be set before Seconds(), which multiplies bars by SecondsPerBar. At 4/4 and 120 bpm
        // a bar lasts 2 s, so 301 bars break the 600 s limit.
        song_.bars = offset;
        if (total > kMaxSongNotes)
            return Fail("more than " + std::to_string(kMaxSongNotes) + " notes");
        if (song_.Seconds() > kMaxSongSeconds)
            return Fail("the song lasts longer than " + std::to_string(static_cast<int>(kMaxSongSeconds)) + " s");
        song_.notes.reserve(total);
        offset = 0;
        // Second pass: each arranged section's notes are shifted by the bars of the sections
        // before it, so a section listed twice is placed twice.
        for (const Section* s : arrangement_)
        {
            for (const SectionNote& n : s->notes)
                song_.notes.push_back(Place(n, offset));
            offset += s->bars;
        }
        return true;
    }

    const std::string& Message() const { return message_; }

private:
    // Always returns false, so callers can write return Fail(...).
    bool Fail(const std::string& what)
    {
        message_ = line_ > 0 ? "line " + std::to_string(line_) + ": " + what : what;
        return false;
    }

    bool Title(std::string_view line)
    {
        // Works on the raw line rather than on words so the title keeps its inner spacing; the
        // text after the first "title" is trimmed of spaces and tabs.
        const std::size_t at = line.find("title") + 5;
        std::string_view rest = line.substr(at);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.remove_suffix(1);
        if (rest.empty() || rest.size() > 100)
            return Fail("title needs a text of 1 to 100 characters");
        song_.title = rest;
        return true;
    }

    bool Tempo(const std::vector<std::string_view>& words)
    {
        double v = 0;
        if (words.size() != 2 || !ParseDouble(words[1], v) || v < 40 || v > 300)
            return Fail("tempo needs a number of beats per minute from 40 to 300");
        song_.tempo = v;
        return true;
    }

    bool Meter(const std::vector<std::string_view>& words)
    {
        // Unless there is exactly one value with a slash, slash stays npos and the check below
        // fails.
        const std::size_t slash = words.size() == 2 ? words[1].find('/') : std::string_view::npos;
        int beats = 0, unit = 0;
        // "6/8" gives beats 6 and unit 8; beats must be 1 to 16, and unit must be 2, 4, 8 or 16.
        if (slash == std::string_view::npos || !ParseInt(words[1].substr(0, slash), beats) ||
            !ParseInt(words[1].substr(slash + 1), unit) || beats < 1 || beats > 16 ||
            (unit != 2 && unit != 4 && unit != 8 && unit != 16))
            return Fail("meter needs beats/unit, such as 4/4 or 6/8");
        if (!sections_.empty())
            return Fail("meter must come before the first section");
        song_.beatsPerBar = beats;
        song_.beatUnit = unit;
        return true;
    }

    bool Reverb(const std::vector<std::string_view>& words)
    {
        double room = 0, level = 0;
        if (words.size() != 3 || !ParseDouble(words[1], room) || !ParseDouble(words[2], level) || room < 0 ||
            room > 1 || level < 0 || level > 1)
            return Fail("reverb needs a room size and a level, each from 0 to 1");
        song_.reverbRoom = room;
        song_.reverbLevel = level;
        return true;
    }

    bool Part(const std::vector<std::string_view>& words)
    {
        if (words.size() < 3 || !ValidName(words[1]))
            return Fail("part needs a name (letters, digits, _) and an instrument");
        if (FindPart(words[1]) >= 0)
            return Fail("part " + std::string(words[1]) + " is declared twice");
        if (song_.parts.size() >= kMaxSongParts)
            return Fail("at most " + std::to_string(kMaxSongParts) + " parts");
        if (section_ || !sections_.empty())
            return Fail("parts must be declared before the first section");
        SongPart part;
        part.name = words[1];
        std::size_t i = 2;
        // "drums" is recognised only directly after the name; the remaining words are read as
        // setting and value pairs.
        if (words[i] == "drums")
        {
            part.drums = true;
            ++i;
            // Counts the parts declared so far, so a second drum part fails.
            if (std::count_if(song_.parts.begin(), song_.parts.end(), [](const SongPart& p) { return p.drums; }))
                return Fail("only one drum part");
        }
        // Each setting names an int member of SongPart through a pointer to member, along with its
        // inclusive range.
        struct Field
        {
            std::string_view name;
            int SongPart::*field;
            int low, high;
        };
        static constexpr Field kFields[] = {
            {"program", &SongPart::program, 0, 127}, {"volume", &SongPart::volume, 0, 127},
            {"pan", &SongPart::pan, 0, 127},         {"reverb", &SongPart::reverb, 0, 127},
            {"chorus", &SongPart::chorus, 0, 127},   {"velocity", &SongPart::velocity, 1, 127},
            {"grid", &SongPart::grid, 1, kMaxGrid}};
        bool hasProgram = false;
        // A setting given twice keeps its later value.
        for (; i < words.size(); i += 2)
        {
            const Field* f = nullptr;
            for (const Field& k : kFields)
                if (words[i] == k.name)
                    f = &k;
            if (!f)
                return Fail("unknown part setting '" + std::string(words[i]) + "'");
            int v = 0;
            // A setting with no value after it also fails here.
            if (i + 1 >= words.size() || !ParseInt(words[i + 1], v) || v < f->low || v > f->high)
                return Fail(std::string(f->name) + " needs a whole number from " + std::to_string(f->low) + " to " +
                            std::to_string(f->high));
            part.*(f->field) = v;
            hasProgram = hasProgram || f->name == "program";
        }
        // A drum part may leave out program and keeps the default 0.
        if (!part.drums && !hasProgram)
            return Fail("part " + part.name + " needs a program (or drums)");
        song_.parts.push_back(part);
        return true;
    }

    int FindPart(std::string_view name) const
    {
        for (std::size_t i = 0; i < song_.parts.size(); ++i)
            if (song_.parts[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    bool StartSection(const std::vector<std::string_view>& words)
    {
        // A new section closes the open one first, so sections need no end line.
        if (!CloseSection())
            return false;
        if (words.size() != 2 || !ValidName(words[1]))
            return Fail("section needs a name (letters, digits, _)");
        for (const auto& s : sections_)
            if (s->name == words[1])
                return Fail("section " + std::string(words[1]) + " is defined twice");
        if (sections_.size() >= 64)
            return Fail("at most 64 sections");
        // Sections are held by unique_ptr, so the Section pointers in section_ and arrangement_
        // stay valid while sections_ grows.
        sections_.push_back(std::make_unique<Section>());
        section_ = sections_.back().get();
        section_->name = words[1];
        return true;
    }

    bool CloseSection()
    {
        if (!section_)
            return true;
        Section& s = *section_;
        // Cleared before the checks, so no section stays open even after a failure.
        section_ = nullptr;
        for (const auto& [part, track] : s.tracks)
        {
            // The first track sets the bar count and every other track must match; parts without a
            // line in this section are not checked.
            if (s.bars == 0)
                s.bars = track.bars;
            else if (track.bars != s.bars)
                return Fail("section " + s.name + ": part " + song_.parts[part].name + " has " +
                            std::to_string(track.bars) + " bars, others have " + std::to_string(s.bars));
        }
        if (s.bars == 0)
            return Fail("section " + s.name + " is empty");
        return true;
    }

    bool Play(const std::vector<std::string_view>& words)
    {
        // Closes any open section. Several play lines append to one arrangement, and a name may
        // repeat.
        if (!CloseSection())
            return false;
        if (words.size() < 2)
            return Fail("play needs section names");
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            const Section* found = nullptr;
            // Section names are unique, so at most one entry matches.
            for (const auto& s : sections_)
                if (s->name == words[i])
                    found = s.get();
            if (!found)
                return Fail("play names an unknown section '" + std::string(words[i]) + "'");
            if (arrangement_.size() >= kMaxArrangement)
                return Fail("play lists more than " + std::to_string(kMaxArrangement) + " sections");
            arrangement_.push_back(found);
        }
        return true;
    }

    // "name | step step ... | step ... |": bars of one part in the open section.
    bool PartLine(std::string_view line, const std::vector<std::string_view>& words)
    {
        const int part = FindPart(words[0]);
        if (part < 0)
            return Fail("unknown key or part '" + std::string(words[0]) + "'");
        line = StripComment(line);
        // Keeps the text after the part name. The name is the first word, so only whitespace comes
        // before its first occurrence.
        line = line.substr(line.find(words[0]) + words[0].size());
        std::vector<std::string_view> bars;
        // Splits at every '|': " | c2 . | e2 . |" gives " ", " c2 . ", " e2 . " and "". A line
        // without '|' is one bar, and an empty bar in the middle fails the grid check in Bar.
        while (true)
        {
            const std::size_t bar = line.find('|');
            bars.push_back(line.substr(0, bar));
            if (bar == std::string_view::npos)
                break;
            line = line.substr(bar + 1);
        }
        // A line may open and close with '|': drop the blank ends.
        if (!bars.empty() && SplitWords(bars.front()).empty())
            bars.erase(bars.begin());
        if (!bars.empty() && SplitWords(bars.back()).empty())
            bars.pop_back();
        if (bars.empty())
            return Fail("part line without bars");
        // operator[] creates the part's track on its first line in this section, and later lines
        // for the same part continue its bars.
        PartTrack& track = section_->tracks[part];
        for (std::string_view bar : bars)
            if (!Bar(part, track, SplitWords(bar)))
                return false;
        return true;
    }

    bool Bar(int part, PartTrack& track, std::vector<std::string_view> steps)
    {
        const SongPart& p = song_.parts[static_cast<std::size_t>(part)];
        // A lone '%' replays the previous bar's tokens; they are then checked and parsed like a
        // written bar, which makes new notes.
        if (steps.size() == 1 && steps[0] == "%")
        {
            if (track.bars == 0)
                return Fail("% repeats the previous bar, but there is none");
            steps = track.lastBar;
        }
        // With grid 8 a bar needs exactly 8 tokens, counting rests and holds.
        if (steps.size() != static_cast<std::size_t>(p.grid))
            return Fail("part " + p.name + ": a bar has " + std::to_string(steps.size()) + " steps, its grid is " +
                        std::to_string(p.grid));
        if (track.bars >= kMaxSectionBars)
            return Fail("a section holds at most " + std::to_string(kMaxSectionBars) + " bars");
        for (int step = 0; step < p.grid; ++step)
        {
            const std::string_view token = steps[static_cast<std::size_t>(step)];
            if (token == ".")
            {
                // A rest ends the current chord, so a '-' right after it fails.
                track.open.clear();
                continue;
            }
            if (token == "-")
            {
                // A '-' lengthens every note of the last chord by one step, even across bar and
                // line boundaries; drum parts cannot hold notes.
                if (track.open.empty() || p.drums)
                    return Fail("'-' holds a note, but no note sounds here");
                for (std::size_t n : track.open)
                    section_->notes[n].steps += 1;
                continue;
            }
            if (!Chord(part, p, track, token, step))
                return false;
        }
        // lastBar is set only after the whole bar has parsed, so '%' repeats the last bar that was
        // read in full.
        ++track.bars;
        track.lastBar = steps;
        return true;
    }

    // One step's notes: keys joined with '+', with an optional '!' (accent)
    // or '?' (ghost) at the end.
    bool Chord(int part, const SongPart& p, PartTrack& track, std::string_view token, int step)
    {
        int accent = 0;
        if (token.back() == '!' || token.back() == '?')
        {
            accent = token.back() == '!' ? 1 : -1;
            // A lone "!" or "?" leaves an empty name, which fails below as an unknown note or
            // drum.
            token.remove_suffix(1);
        }
        // Starting a chord replaces the open set, so a following '-' lengthens only this chord's
        // notes.
        track.open.clear();
        std::size_t count = 0;
        while (true)
        {
            const std::size_t plus = token.find('+');
            const std::string_view name = token.substr(0, plus);
            const int key = p.drums ? DrumKey(name) : PitchKey(name);
            if (key < 0)
                return Fail(std::string(p.drums ? "unknown drum '" : "unknown note '") + std::string(name) + "'");
            if (++count > kMaxChord)
                return Fail("at most " + std::to_string(kMaxChord) + " notes on one step");
            // Checked per section here; Finish checks the total over the arrangement.
            if (section_->notes.size() >= kMaxSongNotes)
                return Fail("more than " + std::to_string(kMaxSongNotes) + " notes");
            track.open.push_back(section_->notes.size());
            // Each note starts one step long, and each later '-' adds a step.
            section_->notes.push_back({part, track.bars, step, p.grid, 1, key, accent});
            if (plus == std::string_view::npos)
                break;
            token = token.substr(plus + 1);
        }
        return true;
    }

    // Places a section note on the song's timeline with its velocity: the
    // first beat of a bar leans in, off-beat steps sit back a little.
    SongNote Place(const SectionNote& n, int offset) const
    {
        const SongPart& p = song_.parts[static_cast<std::size_t>(n.part)];
        SongNote out;
        out.part = n.part;
        // With offset 4, bar 1, step 3 and grid 8, the note starts at 5.375 bars; 2 steps give a
        // length of 0.25.
        out.start = offset + n.bar + static_cast<double>(n.step) / n.grid;
        out.length = static_cast<double>(n.steps) / n.grid;
        out.key = n.key;
        // An accent adds 18 and a ghost takes away 28.
        int v = p.velocity + n.accent * (n.accent > 0 ? 18 : 28);
        // Shaping applies only when the grid splits evenly into beats. In 4/4 with grid 8 and base
        // velocity 90, step 0 gets 98, step 2 gets 93 and step 3 gets 85, while an accented step 0
        // gets 116. Grid 6 in 4/4 gets no shaping.
        if (n.grid % song_.beatsPerBar == 0)
        {
            const int perBeat = n.grid / song_.beatsPerBar;
            if (n.step == 0)
                v += 8;
            else if (n.step % perBeat == 0)
                v += 3;
            else
                v -= 5;
        }
        // A ghost note on an off-beat at base velocity 20 gives 20-28-5 = -13, which is clamped to
        // 1.
        out.velocity = std::clamp(v, 1, 127);
        return out;
    }

    Song& song_;
    int line_ = 0;
    std::string message_;
    std::vector<std::unique_ptr<Section>> sections_;
    // The open section, or null; it points into sections_.
    Section* section_ = nullptr;
    // Play order as pointers into sections_; the same section may appear more than once.
    std::vector<const Section*> arrangement_;
};

} // namespace

bool ParseSong(std::string_view text, Song& song, std::string& error)
{
    // The Song is reset first; on failure it keeps whatever was read before the failing line.
    song = Song();
    bool ok = false;
    if (text.size() > kMaxSongBytes)
        error = "song file is larger than " + std::to_string(kMaxSongBytes) + " bytes";
    else
    {
        Reader reader(song);
        // Finish runs only when every line has succeeded.
        ok = ForEachLine(text, [&](int number, std::string_view line) { return reader.Line(number, line); }) &&
             reader.Finish();
        if (!ok)
            error = reader.Message();
    }
    if (!ok)
        Zubo::LogError("Song::Parse %s", error.c_str());
    return ok;
}

} // namespace Contentgen::Audio
