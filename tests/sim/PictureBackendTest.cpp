// The back-end double's pictures: the world's pictures are real PNG and JPEG
// files found beside the fixture, and each picture request (photo, merchant
// logo, loyalty logo) is answered from them in its own reply form, with the
// token and the id checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/World.h"

namespace {

namespace fs = std::filesystem;
using kesto::sim::BackendDouble;
namespace FieldCipher = kesto::sim::FieldCipher;
using kesto::sim::PictureTable;
using kesto::sim::World;
using platform::Value;

// The folder that a fixture without a "folder" entry of its own uses. It is built from the same
// fixture path as the world's, because comparing paths compares their text.
const fs::path kPictures = World::standardFixture().parent_path() / "pictures";

// The bundled world must offer both kinds of entry in every table, since the request test below
// relies on ids with a picture and ids without one.
TEST(PictureBackendTest, StandardWorldHoldsRealPicturesAndPeopleWithout) {
    const World world = World::fromFixture(World::standardFixture());
    const auto& pictures = world.pictures;
    int pictureCount = 0;
    for (const PictureTable* table : {&pictures.photos, &pictures.merchantLogos, &pictures.loyaltyLogos}) {
        EXPECT_FALSE(table->empty());
        bool someWithout = false;
        for (const auto& [id, picture] : *table) {
            // An entry without a picture is not the same as a missing id: the first is answered
            // 9000 with a null picture, the second 1024.
            if (!picture) {
                someWithout = true;
                continue;
            }
            ++pictureCount;
            EXPECT_EQ(picture->file.parent_path(), kPictures) << id;
            EXPECT_EQ(platform::FileSystem::readAll(picture->file), picture->bytes) << id;
            // Decoding looks at the bytes, so a file that merely has a picture's name does not
            // pass.
            EXPECT_TRUE(platform::ImageCodec::decode(picture->bytes)) << id << " is no picture";
        }
        EXPECT_TRUE(someWithout);
    }
    EXPECT_GT(pictureCount, 0);
    // An ASSERT, because at() throws for an id the table lacks and the next line reads through the
    // entry.
    ASSERT_TRUE(pictures.photos.count("101"));
    EXPECT_EQ(pictures.photos.at("101")->file.filename(), "photo-1.png");
    EXPECT_EQ(pictures.photos.at("104"), std::nullopt);
}

TEST(PictureBackendTest, PictureSectionIsCheckedAndReadBesideTheFixture) {
    platform::testing::TemporaryFolder folder("kesto-picture-world");
    fs::create_directories(folder / "art");
    // Copied under a name the bundled folder does not have, so the picture can only be found if
    // the fixture's own "folder" is followed.
    fs::copy_file(kPictures / "photo-2.jpg", folder / "art" / "face.jpg");

    const auto good = folder / "good.json";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before fromFixture reads it.
    std::ofstream(good) << R"({"pictures": {"folder": "art", "photos": {"7": "face.jpg", "8": null}}})";
    const World world = World::fromFixture(good);
    // Checks both that the id is there and that it has a picture, as the next line needs both.
    ASSERT_TRUE(world.pictures.photos.count("7") && world.pictures.photos.at("7"));
    EXPECT_EQ(world.pictures.photos.at("7")->bytes, platform::FileSystem::readAll(kPictures / "photo-2.jpg"));
    EXPECT_EQ(world.pictures.photos.at("8"), std::nullopt);
    // A table the section leaves out is empty and not an error.
    EXPECT_TRUE(world.pictures.merchantLogos.empty());

    // The default-folder case names face.jpg, which does exist in "art"; it fails because no
    // folder is given and the search goes to the default one.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"section not an object", R"({"pictures": []})"},
        {"folder not text", R"({"pictures": {"folder": 1}})"},
        {"photos not an object", R"({"pictures": {"folder": "art", "photos": ["face.jpg"]}})"},
        {"file name a number", R"({"pictures": {"folder": "art", "merchantLogos": {"1": 5}}})"},
        {"missing file", R"({"pictures": {"folder": "art", "loyaltyLogos": {"1": "gone.png"}}})"},
        {"default folder has no such file", R"({"pictures": {"photos": {"1": "face.jpg"}}})"},
        {"empty id", R"({"pictures": {"folder": "art", "photos": {"": "face.jpg"}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written next to "art", so that a case naming this folder fails for its own reason and
        // not because the folder is missing.
        const auto file = folder / (std::string(c.name) + ".json");
        std::ofstream(file) << c.text;
        EXPECT_THROW(World::fromFixture(file), std::runtime_error);
    }
}

TEST(PictureBackendTest, EachPictureRequestIsAnsweredFromTheWorld) {
    BackendDouble backend(kesto::sim::DiffieHellmanGroup::modp768());
    // T1 gets a data key here, while T9 is given none and is answered 1003. The pictures
    // themselves come back as plain base64 and are not enciphered.
    backend.withWorld([](World& world) { world.session.dataKeys["T1"] = std::vector<uint8_t>(32, 1); });
    const std::string photo = "/p2pMobileWebService/SplitBillGroup/fetchRequestedImage";
    const std::string logo = "/p2bMobileWebService/saleUnit/v1/image";
    const std::string loyalty = "/p2bMobileWebService/loyalty/image";

    // The ids are looked up per table, which is why photo id 101 is refused as a merchant logo and
    // merchant id 301 as a loyalty logo.
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string code;     // "errorCode", or "responseInfo"."responseCode" for the logos
        std::string picture;  // the file the reply's picture must be; "null": a null picture; "": none
        bool problem;
    } cases[] = {
        {"photo, PNG", photo, R"({"tokenID":"T1","photoId":"101"})", "9000", "photo-1.png", false},
        {"photo, JPEG", photo, R"({"tokenID":"T1","photoId":"102"})", "9000", "photo-2.jpg", false},
        {"group picture", photo, R"({"tokenID":"T1","photoId":"201"})", "9000", "group-1.png", false},
        {"person without a picture", photo, R"({"tokenID":"T1","photoId":"104"})", "9000", "null", false},
        {"photo id the world lacks", photo, R"({"tokenID":"T1","photoId":"999"})", "1024", "", true},
        {"photo without an id", photo, R"({"tokenID":"T1"})", "1024", "", true},
        {"photo id a number", photo, R"({"tokenID":"T1","photoId":101})", "1024", "", true},
        {"photo, unknown token", photo, R"({"tokenID":"T9","photoId":"101"})", "1003", "", true},
        {"photo, no token", photo, R"({"photoId":"101"})", "1003", "", true},
        {"merchant logo, PNG", logo, R"({"tokenID":"T1","logoId":"301"})", "9000", "logo-1.png", false},
        {"merchant logo, JPEG", logo, R"({"tokenID":"T1","logoId":"302"})", "9000", "logo-2.jpg", false},
        {"merchant without a logo", logo, R"({"tokenID":"T1","logoId":"303"})", "9000", "null", false},
        {"merchant logo, photo id", logo, R"({"tokenID":"T1","logoId":"101"})", "1024", "", true},
        {"merchant logo, no id", logo, R"({"tokenID":"T1","photoId":"301"})", "1024", "", true},
        {"merchant logo, unknown token", logo, R"({"tokenID":"T9","logoId":"301"})", "1003", "", true},
        {"loyalty logo", loyalty, R"({"tokenID":"T1","logoId":"401"})", "9000", "logo-2.jpg", false},
        {"loyalty without a logo", loyalty, R"({"tokenID":"T1","logoId":"402"})", "9000", "null", false},
        {"loyalty logo, merchant id", loyalty, R"({"tokenID":"T1","logoId":"301"})", "1024", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round so that the single record expected at the end is this request's
        // own.
        backend.clearRecords();
        const auto reply = backend.handle(c.path, c.body);
        EXPECT_EQ(reply.status, 200);
        auto parsed = platform::Json::read(reply.body);
        // An ASSERT, since the next line reads the parsed value. Failing here ends the whole test,
        // and the cases after it do not run.
        ASSERT_TRUE(parsed.ok());
        const Value& answer = *parsed.value;
        // The two reply forms differ: a photo has errorCode and requestedImage at the top, while a
        // logo has its code under responseInfo and its picture under result.
        const bool isPhoto = c.path == photo;
        const Value* code = isPhoto ? answer.find("errorCode") : answer.find("responseInfo");
        if (!isPhoto && code) code = code->find("responseCode");
        EXPECT_EQ(platform::describe(code), c.code);

        const Value* picture = isPhoto ? answer.find("requestedImage") : nullptr;
        if (!isPhoto) {
            const Value* result = answer.find("result");
            // A merchant without a logo still gets a result, holding a null logo; only a refusal
            // leaves the result out.
            EXPECT_EQ(result != nullptr, !c.picture.empty());
            picture = result ? result->find("logo") : nullptr;
        }
        if (c.picture.empty()) {
            EXPECT_EQ(picture, nullptr);
        } else if (c.picture == "null") {
            // The field has to be present and null, which a reply that simply lacks it would not
            // satisfy.
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isNull());
        } else {
            ASSERT_NE(picture, nullptr);
            ASSERT_TRUE(picture->isText());
            // Compared byte for byte with the file, so the picture must be sent as it is stored
            // and not encoded anew.
            EXPECT_EQ(FieldCipher::unbase64(*picture->asText()), platform::FileSystem::readAll(kPictures / c.picture));
        }
        const auto records = backend.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].endpointKey, c.path);
        // A null picture is a normal answer and records no problem; each refused request records
        // at least one.
        EXPECT_EQ(!records[0].problems.empty(), c.problem);
    }
}

}  // namespace
