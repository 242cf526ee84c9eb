/*
 * Tests the image format manager singleton. It covers the order codecs are kept in, replacing and
 * removing them, identifying and loading with fall-through to later codecs, saving through the
 * first capable codec, extension lookup, its service identity and the defaults of the codec base
 * class. FakeCodec accepts every stream, counts the calls it gets, and loads a 1 x 1 image or
 * fails as told. Registered installs a FakeCodec for one scope. On leaving that scope it puts back
 * the codec that held the same description before. Because of this, a Registered must be destroyed
 * before its FakeCodec.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "image/AbstractImageFileFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"
#include "services/IService.h"
#include "support/LogCapture.h"

using namespace Zubo::Graphic;
using namespace ImageTest;

namespace
{

// A codec that accepts every file and records the calls it gets.
class FakeCodec : public AbstractImageFileFormat
{
public:
    // loads chooses whether LoadSetFrom returns a one-frame set or null.
    FakeCodec(const char* description, bool loads) : description_(description), loads_(loads) {}
    const char* GetDescription() const override { return description_; }
    const char* GetFilePattern() const override { return "*.fake;*.fk"; }
    bool IsStreamOfFormat(Zubo::IO::IIOStream&, const char*) override
    {
        // Always answers yes, so any manager that asks this codec will pick it.
        ++asked;
        return true;
    }
    // Never claims it can save, so SaveImage cannot choose this codec.
    bool CanSave(const ImageData*) const override { return false; }
    std::unique_ptr<ImageSet> LoadSetFrom(Zubo::IO::IIOStream&, const char*) override
    {
        ++loads;
        if (!loads_)
            return nullptr;
        auto image = std::make_unique<ImageData>();
        image->CreateData(1, 1, PF_A8);
        auto set = std::make_unique<ImageSet>();
        set->AddFrame(std::move(image));
        return set;
    }
    bool SaveTo(Zubo::IO::IIOStream&, const ImageData*, const ImageData*) override { return false; }
    int asked = 0;
    int loads = 0;

private:
    // Only the pointer is kept, so the text passed in must outlive the codec.
    const char* description_;
    bool loads_;
};

// Registers a codec for the duration of a test, putting back the codec it
// replaced (a real one of the same description) afterwards.
struct Registered
{
    // FindFormat runs in the initializer, before RegisterFormat, so it captures the earlier codec,
    // or null if there was none.
    explicit Registered(FakeCodec& codec)
        : codec(codec), replaced(GetImageFormatManager().FindFormat(codec.GetDescription()))
    {
        GetImageFormatManager().RegisterFormat(codec.GetDescription(), &codec);
    }
    ~Registered()
    {
        // Unregisters first, and only then registers the earlier codec again under the same
        // description.
        GetImageFormatManager().UnregisterFormat(&codec);
        if (replaced != nullptr)
            GetImageFormatManager().RegisterFormat(codec.GetDescription(), replaced);
    }
    FakeCodec& codec;
    IAbstractFormat* replaced;
};

std::vector<std::string> Descriptions()
{
    std::vector<std::string> names;
    // Lists descriptions in the order Formats yields them, which the first test expects to be
    // sorted.
    for (IAbstractFormat* codec : GetImageFormatManager().Formats())
        names.push_back(codec->GetDescription());
    return names;
}

TEST(ImageFormatManager, CodecsRegisterThemselvesInByteOrder)
{
    const std::vector<std::string> names = Descriptions();
    for (const char* expected : {"BTN Image", "IGF Image", "TGA Image"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // std::is_sorted compares strings byte by byte, so this checks a plain byte order, not a
    // case-insensitive one.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // Upper-case letters sort first: an "Icon Image" codec comes after IGF.
    FakeCodec icon("Icon Image", false);
    Registered registered(icon);
    const std::vector<std::string> withIcon = Descriptions();
    const auto igf = std::find(withIcon.begin(), withIcon.end(), "IGF Image");
    const auto ico = std::find(withIcon.begin(), withIcon.end(), "Icon Image");
    // 'G' is 0x47 and 'c' is 0x63, so "IGF Image" sorts before "Icon Image".
    EXPECT_LT(igf, ico);
    EXPECT_EQ(GetImageFormatManager().FindFormat("Icon Image"), &icon);
}

TEST(ImageFormatManager, ALaterRegistrationReplacesAndRemovalForgets)
{
    FakeCodec first("Zz Fake", false);
    FakeCodec second("Zz Fake", true);
    auto& manager = GetImageFormatManager();
    manager.RegisterFormat("Zz Fake", &first);
    manager.RegisterFormat("Zz Fake", &second);
    EXPECT_EQ(manager.FindFormat("Zz Fake"), &second);
    manager.UnregisterFormat(&first); // not registered any more: nothing happens
    EXPECT_EQ(manager.FindFormat("Zz Fake"), &second);
    manager.UnregisterFormat(&second);
    // Removing the only codec under a description leaves FindFormat with nothing to find.
    EXPECT_EQ(manager.FindFormat("Zz Fake"), nullptr);
}

TEST(ImageFormatManager, AFailedIgfLoadFallsThroughToLaterCodecs)
{
    // A TGA whose first byte (ID length 5) makes it look like an IGF file, with
    // the TGA footer and an .igf name: IGF is asked first, fails on the depth
    // byte (0), and TGA recognises the footer and loads it.
    Bytes file{5, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 'h', 'e', 'l', 'l', 'o', 1, 2, 3};
    // Eight zero bytes for the footer's extension and developer offsets come before the signature.
    file.resize(file.size() + 8);
    // Adding '\0' puts the terminator into the footer, since a std::string built from a literal
    // stops before it.
    for (char c : std::string("TRUEVISION-XFILE.") + '\0')
        file.push_back(static_cast<std::uint8_t>(c));
    TempDir dir;
    const std::string path = dir.File("odd.igf");
    WriteFile(path, file);

    TestSupport::LogCapture log;
    auto& manager = GetImageFormatManager();
    // Identification names IGF because that codec is asked first and recognises the first byte,
    // even though it cannot load the file.
    EXPECT_EQ(manager.IdentifyFile(path.c_str()), "IGF Image");
    IAbstractFormat* used = nullptr;
    auto image = manager.LoadImage(path.c_str(), &used);
    ASSERT_TRUE(image);
    EXPECT_TRUE(log.Contains("Unsupported BPP for IGF: 0"));
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->GetDescription(), "TGA Image");
    // The TGA pixel bytes 1, 2, 3 are blue, green and red, which gives 0x030201.
    EXPECT_EQ(image->GetPixel(0, 0), 0x030201u);

    // The same through a stream, and as a set.
    ReadStream stream(file);
    used = nullptr;
    image = manager.LoadImage(*stream, "odd.igf", &used);
    ASSERT_TRUE(image);
    EXPECT_STREQ(used->GetDescription(), "TGA Image");
    // Loading as a set takes the same fall-through and yields a single frame.
    auto set = manager.LoadImageSet(path.c_str());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->frames.size(), 1u);
}

TEST(ImageFormatManager, UnknownFilesGiveUnknownAndNull)
{
    TempDir dir;
    const std::string path = dir.File("notes.txt");
    WriteFile(path, Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    auto& manager = GetImageFormatManager();
    EXPECT_EQ(manager.IdentifyFile(path.c_str()), "Unknown");
    EXPECT_EQ(manager.LoadImage(path.c_str()), nullptr);
    // A path that does not exist gives null, the same as a file no codec recognises.
    EXPECT_EQ(manager.LoadImage(dir.File("missing.png").c_str()), nullptr);
    ReadStream stream(Bytes{'h', 'i'});
    EXPECT_EQ(manager.IdentifyStream(*stream, "notes.txt"), "Unknown");
}

TEST(ImageFormatManager, SaveImageTakesTheFirstCapableCodecWhateverTheExtension)
{
    auto& manager = GetImageFormatManager();
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, PF_R8G8B8));
    image.Data()[0] = 0x42;
    IAbstractFormat* expected = nullptr;
    // The expected codec is the first in Formats order whose CanSave accepts the image, whatever
    // the path's extension.
    for (IAbstractFormat* codec : manager.Formats())
        if (codec->CanSave(&image))
        {
            expected = codec;
            break;
        }
    ASSERT_NE(expected, nullptr);

    TempDir dir;
    const std::string path = dir.File("picture.tga");
    ASSERT_TRUE(manager.SaveImage(path.c_str(), &image));
    // The .tga name did not steer the choice: the file is identified as the codec picked above.
    EXPECT_EQ(manager.IdentifyFile(path.c_str()), expected->GetDescription());
    // A null image is refused rather than passed to a codec.
    EXPECT_FALSE(manager.SaveImage(path.c_str(), nullptr));

    ImageData unsaveable;
    ASSERT_TRUE(unsaveable.CreateData(2, 2, PF_A4R4G4B4));
    EXPECT_FALSE(manager.SaveImage(dir.File("x.tga").c_str(), &unsaveable));
}

TEST(ImageFormatManager, FindsTheCodecForAnExtension)
{
    auto& manager = GetImageFormatManager();
    ASSERT_NE(manager.FindFormatForPath("a/b.TGA"), nullptr);
    EXPECT_STREQ(manager.FindFormatForPath("a/b.TGA")->GetDescription(), "TGA Image");
    EXPECT_STREQ(manager.FindFormatForPath("x.igf")->GetDescription(), "IGF Image");
    // The only dot is in the directory part, so the path has no extension.
    EXPECT_EQ(manager.FindFormatForPath("x.tga/noext"), nullptr);
    // An empty extension matches no codec.
    EXPECT_EQ(manager.FindFormatForPath("x."), nullptr);
    FakeCodec fake("Zz Fake", true);
    Registered registered(fake);
    // The second entry of the pattern list, "*.fk", also maps a path to the codec.
    EXPECT_EQ(manager.FindFormatForPath("y.fk"), &fake);
}

TEST(ImageFormatManager, IsAService)
{
    Zubo::IService* service = &GetImageFormatManager();
    // The manager must be reachable through its service base, and casting back must give the same
    // singleton.
    EXPECT_EQ(dynamic_cast<ImageFormatManager*>(service), &GetImageFormatManager());
    EXPECT_STREQ(ImageFormatManager::kServiceName, "ImageLoader");
}

TEST(AbstractImageFileFormat, BaseBehaviour)
{
    FakeCodec fake("Zz Fake", true);
    EXPECT_FALSE(fake.CanSaveSet(nullptr));
    // A property that was never set reads as an empty string.
    EXPECT_EQ(fake.GetProperty("quality"), "");
    fake.SetProperty("quality", "high");
    fake.SetProperty("quality", "low");
    // Setting the same property again overwrites the earlier value.
    EXPECT_EQ(fake.GetProperty("quality"), "low");
    // PathEndsWith ignores case.
    EXPECT_TRUE(AbstractImageFileFormat::PathEndsWith("A.JpEg", "jpeg"));
    // PathEndsWith is false when the path is shorter than the suffix.
    EXPECT_FALSE(AbstractImageFileFormat::PathEndsWith("g", "jpg"));
    // The qualified call skips FakeCodec's override and reaches the base class description.
    EXPECT_STREQ(static_cast<AbstractImageFileFormat&>(fake).AbstractImageFileFormat::GetDescription(),
                 "Abstract Image File Format Base");
}

} // namespace
