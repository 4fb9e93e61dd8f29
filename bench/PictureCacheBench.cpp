// Pictures of a 100-person people list: the loader's work per picture (read
// the reply, Base64-decode, decode the PNG, re-encode it and write it into the
// disk cache with its index entry) against a plain libpng decode of the same
// 100 PNGs in the same run. After the runs summary lines give the ratios, and
// the cache insert's wall time against its CPU time (the wait for the disk).

#include <benchmark/benchmark.h>

#include "bench/BenchReport.h"
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/TFLEncodeDecode.h"
#include "model/AsyncImageConnection.h"
#include "model/LruCacheIndex.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Sandbox.h"
#include "platform/ui/Image.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPeople = 100;
constexpr int kSide = 96;  // a profile photo at twice its 48-point size

// The index the shell keeps, as a plain list.
class ListIndex final : public kesto::LruCacheIndex {
public:
    const std::vector<std::shared_ptr<kesto::LruCacheBO>>& arrCacheFile() const override { return files; }
    void addCacheFile(std::shared_ptr<kesto::LruCacheBO> e) override { files.push_back(std::move(e)); }
    void removeCacheFile(const std::shared_ptr<kesto::LruCacheBO>& e) override { std::erase(files, e); }
    uint64_t fileSize() const override { return total; }
    void setFileSize(uint64_t size) override { total = size; }
    std::vector<std::shared_ptr<kesto::LruCacheBO>> files;
    uint64_t total = 0;
};

struct People {
    std::vector<std::vector<uint8_t>> pngs;
    std::vector<kesto::Bytes> replies;  // {"requestedImage":"<Base64>"}
};

// Photos with a gradient, a face-like disc and some sensor noise, so they
// compress like small real photos rather than flat colour.
const People& people() {
    static People made = [] {
        People p;
        std::mt19937 rng(2016);
        for (int n = 0; n < kPeople; ++n) {
            std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    uint8_t* px = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
                    const int dx = x - kSide / 2, dy = y - kSide / 2;
                    const bool face = dx * dx + dy * dy < (kSide * kSide) / 9;
                    const int noise = static_cast<int>(rng() % 9) - 4;
                    px[0] = static_cast<uint8_t>(std::clamp((face ? 180 + n : x * 2) + noise, 0, 255));
                    px[1] = static_cast<uint8_t>(std::clamp((face ? 120 : y * 2 + n) + noise, 0, 255));
                    px[2] = static_cast<uint8_t>(std::clamp((face ? 90 : 200 - n) + noise, 0, 255));
                    px[3] = 255;
                }
            }
            auto png = *platform::ImageCodec::encodePng(kSide, kSide, rgba);
            const std::string reply =
                R"({"requestedImage":")" + kesto::TFLEncodeDecode::encodeByBase64(png) + R"("})";
            p.replies.push_back(kesto::bytesOf(reply));
            p.pngs.push_back(std::move(png));
        }
        return p;
    }();
    return made;
}

void plainLibpngDecode(benchmark::State& state) {
    const People& list = people();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const auto& png : list.pngs) {
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, png.data(), png.size());
            image.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}

platform::ui::ImagePtr pictureOfReply(const kesto::Bytes& reply) {
    auto text = kesto::AsyncImageConnection::pictureTextOfReply(reply, 1);
    auto bytes = kesto::TFLEncodeDecode::decodeBase64WithString(text);
    auto pixels = platform::ImageCodec::decode(*bytes, kesto::AsyncImageConnection::kMaxPixelCount);
    return platform::ui::Image::withPixels(pixels->width, pixels->height, std::move(pixels->rgba));
}

void loaderDecode(benchmark::State& state) {
    const People& list = people();
    for (auto _ : state)
        for (const auto& reply : list.replies) benchmark::DoNotOptimize(pictureOfReply(reply));
}

void loaderDecodeAndCacheInsert(benchmark::State& state) {
    const People& list = people();
    const fs::path root = fs::temp_directory_path() / ("kesto-picture-bench-" + std::to_string(::getpid()));
    platform::Sandbox::setCurrent(platform::Sandbox::create(root));
    auto index = std::make_shared<ListIndex>();
    kesto::LruCacheIndex::setShared(index);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(kesto::AsyncImageConnection::imageCachePath());
        index->files.clear();
        index->total = 0;
        state.ResumeTiming();
        for (int n = 0; n < kPeople; ++n) {
            kesto::AsyncImageConnection connection(std::to_string(n + 1) + "/20160312101112/Userimage", 1, nullptr,
                                                   nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(connection.saveImageTocacheDirectory(pictureOfReply(list.replies[n])));
        }
    }
    if (index->files.size() != kPeople) state.SkipWithError("not every picture was cached");
    kesto::LruCacheIndex::setShared(nullptr);
    fs::remove_all(root);
    platform::Sandbox::resetForTests();
}

BENCHMARK(plainLibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(loaderDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(loaderDecodeAndCacheInsert)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kesto::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto reference = reporter.time("plainLibpngDecode")) {
        for (const char* name : {"loaderDecode", "loaderDecodeAndCacheInsert"}) {
            const auto run = reporter.time(name);
            if (!run) continue;
            std::printf("%d pictures: %s %.2f ms, plain libpng decode %.2f ms, ratio %.2f\n", kPeople, name, *run,
                        *reference, *run / *reference);
        }
        // Waiting (for the disk, or for the core) shows as wall time beyond CPU time.
        if (const auto wall = reporter.time("loaderDecodeAndCacheInsert")) {
            if (const auto cpu = reporter.cpuTime("loaderDecodeAndCacheInsert"))
                std::printf("%d pictures: loaderDecodeAndCacheInsert wall %.2f ms, CPU %.2f ms, wall/CPU %.2f\n",
                            kPeople, *wall, *cpu, *wall / *cpu);
        }
    }
    benchmark::Shutdown();
    return 0;
}
