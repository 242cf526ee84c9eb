// XML reading throughput against pugixml on the same generated documents:
// one shaped like an asset project (many elements with 4 to 8 attributes),
// one deeply nested. Each iteration parses the whole document into a tree and
// frees it again. Prints MB/s for both readers and their ratio.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "io/IIOStream.h"
#include "io/MemoryStream.h"
#include "io/XMLDocument.h"

namespace
{

// A small deterministic generator, so every run sees the same documents.
class Lcg
{
public:
    // Returns a value in [0, below); below must not be 0 because of the modulo. The state carries
    // over between calls, so the document depends on the order in which the generators draw. For
    // example, Next(10) gives 0 to 9.
    std::uint32_t Next(std::uint32_t below)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    // Fixed seed: each new Lcg repeats the same sequence, and AssetProject makes a fresh one per
    // call.
    std::uint32_t state_ = 12345;
};

// Zero-pads to at least width digits and never cuts. Num(42) is "00042", Num(7, 1) is "7", and
// Num(123456) stays "123456".
std::string Num(std::uint32_t n, int width = 5)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*u", width, n);
    return buf;
}

// Size is checked only before each group, so the text overshoots targetBytes by up to one group of
// 40 elements plus the closing tag. CRLF line ends, the declaration, the comment and the entities
// in Text elements are all parsed on every run.
std::string AssetProject(std::size_t targetBytes)
{
    Lcg rng;
    std::string s = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                    "<!-- generated asset project -->\r\n"
                    "<AssetProject name=\"Corvanta\" version=\"3\" language=\"de\">\r\n";
    std::uint32_t id = 0;
    while (s.size() < targetBytes)
    {
        s += "  <Group name=\"Group." + Num(id) + "\" kind=\"images\" load=\"start\" priority=\"" +
             Num(rng.Next(10), 1) + "\">\r\n";
        // id counts elements across groups, so each name is unique. A group is named after its
        // first element: Group.00000, Group.00040, and so on.
        for (int i = 0; i < 40; ++i, ++id)
        {
            const std::string n = Num(id);
            // One draw picks among five shapes. Animation adds a level of four Frame children.
            // Sections and frames draw again for their coordinates.
            switch (rng.Next(5))
            {
            case 0:
                s += "    <Image name=\"Image." + n + "\" file=\"gfx/tiles/tile_" + n +
                     ".tga\" width=\"256\" height=\"128\" format=\"8\" mipmaps=\"0\"/>\r\n";
                break;
            case 1:
                s += "    <Section name=\"Menu.Border.TL." + n + "\" image=\"Image." + n + "\" x=\"" +
                     Num(rng.Next(512), 1) + "\" y=\"" + Num(rng.Next(512), 1) +
                     "\" w=\"32\" h=\"32\" flags=\"1\"/>\r\n";
                break;
            case 2:
                s += "    <Animation name=\"Player.Walk." + n + "\" frames=\"4\" delay=\"80\" loop=\"1\">\r\n";
                for (int f = 0; f < 4; ++f)
                    s += "      <Frame section=\"Player.Walk." + n + "." + Num(f, 1) + "\" x=\"" +
                         Num(rng.Next(64), 1) + "\" y=\"0\" time=\"80\"/>\r\n";
                s += "    </Animation>\r\n";
                break;
            case 3:
                s += "    <Font name=\"Font." + n + "\" file=\"fonts/menu_" + n +
                     ".tga\" size=\"14\" first=\"32\" count=\"96\" spacing=\"1\" baseline=\"11\"/>\r\n";
                break;
            default:
                s += "    <Text name=\"Text." + n + "\" table=\"Menu\" key=\"Score\" lang=\"de\">Diamond &amp; score %1% &lt;" +
                     n + "&gt;</Text>\r\n";
                break;
            }
        }
        s += "  </Group>\r\n";
    }
    s += "</AssetProject>\r\n";
    return s;
}

// Each block nests depth Node elements around one Leaf and a text, then closes them all on one
// line. With depth 900 the tree is 902 levels deep: Root, 900 Nodes and the Leaf. Size is checked
// between blocks only.
std::string DeeplyNested(std::size_t targetBytes, int depth)
{
    std::string s = "<Root name=\"deep\">\n";
    std::uint32_t block = 0;
    while (s.size() < targetBytes)
    {
        for (int d = 0; d < depth; ++d)
            s += "<Node level=\"" + Num(static_cast<std::uint32_t>(d), 3) + "\" block=\"" + Num(block) +
                 "\" kind=\"group\">";
        s += "<Leaf value=\"x\" other=\"y\"/>text";
        for (int d = 0; d < depth; ++d)
            s += "</Node>";
        s += "\n";
        ++block;
    }
    s += "</Root>\n";
    return s;
}

// The stream, the document and its tree are made and destroyed inside each iteration, so parsing,
// building and freeing are all timed. A failed load ends the run with an error, and the reporter
// then ignores it.
void BM_XmlReader(benchmark::State& state, const std::string* doc)
{
    for (auto _ : state)
    {
        // Through a stream, as files are read: the reader copies the bytes
        // once, as pugixml's load_buffer does.
        Zubo::IO::MemoryStream stream;
        stream.Open(doc->data(), static_cast<std::uint32_t>(doc->size()), Zubo::IO::kModeRead);
        Zubo::Strings::XMLDocument d;
        const bool ok = d.Load(stream);
        if (!ok)
        {
            state.SkipWithError("XmlReader failed");
            break;
        }
        benchmark::DoNotOptimize(d.GetRoot().GetChildCount());
    }
    // Iterations times document size gives the bytes_per_second counter that RatioReporter reads.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->size()));
}

// Same shape as BM_XmlReader. The pugi document is destroyed at the end of each iteration.
void BM_Pugixml(benchmark::State& state, const std::string* doc)
{
    for (auto _ : state)
    {
        pugi::xml_document d;
        const pugi::xml_parse_result r = d.load_buffer(doc->data(), doc->size());
        if (!r)
        {
            state.SkipWithError("pugixml failed");
            break;
        }
        benchmark::DoNotOptimize(d.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc->size()));
}

// Keeps the throughput of every run so the ratios can be printed at the end
// (the median of the repetitions, which run interleaved so that a busy
// machine slows both readers alike).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps only successful per-repetition runs; aggregate rows have another run_type. Runs are
    // keyed by their registered name, so the five repetitions of "XmlReader/asset" collect in one
    // vector. The table is still printed.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            auto it = r.counters.find("bytes_per_second");
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && it != r.counters.end())
                rates[r.run_name.function_name].push_back(it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Sorts a copy and takes element size/2. With five repetitions that is index 2, the middle;
    // with an even count it is the upper of the two middle values. Returns 0 when there was no
    // successful run, and main then skips that document.
    double Median(const std::string& name) const
    {
        auto it = rates.find(name);
        if (it == rates.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> rates;
};

} // namespace

int main(int argc, char** argv)
{
    // Five interleaved repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // The two flags go right after the program name, ahead of the user's own arguments. The char
    // arrays outlive Initialize because they live until main returns.
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // 5 << 20 is a target of 5,242,880 bytes. Both strings live until main returns, because the
    // benchmarks hold pointers to them.
    const std::string asset = AssetProject(std::size_t{5} << 20);
    const std::string deep = DeeplyNested(std::size_t{5} << 20, 900);
    const std::vector<std::pair<std::string, const std::string*>> docs = {{"asset", &asset}, {"deep", &deep}};
    for (const auto& [name, doc] : docs)
    {
        // Each reader is registered against the same document, so each ratio compares like with
        // like.
        benchmark::RegisterBenchmark(("XmlReader/" + name).c_str(), BM_XmlReader, doc)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pugixml/" + name).c_str(), BM_Pugixml, doc)->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, doc] : docs)
    {
        // Both values are bytes per second, so a ratio above 1 means XmlReader is faster. For
        // example, 300 and 200 MB/s give 1.50. Sizes print in units of 1e6 bytes, so the 5 << 20
        // target shows as about 5.2 MB or more.
        const double ours = reporter.Median("XmlReader/" + name);
        const double pugi = reporter.Median("pugixml/" + name);
        if (ours <= 0 || pugi <= 0)
            continue;
        std::printf("%-5s (%.1f MB): XmlReader %.0f MB/s, pugixml %.0f MB/s, ratio %.2f\n", name.c_str(),
                    static_cast<double>(doc->size()) / 1e6, ours / 1e6, pugi / 1e6, ours / pugi);
    }
    benchmark::Shutdown();
    return 0;
}
