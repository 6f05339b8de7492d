// Decoding the first screens' pictures from PNG files held in memory: the
// engine's decoding (BM_PictureDecode, the common kind held whole) against
// libpng alone (BM_PictureDecodeLibpng, as every picture was decoded
// before). Arg: 0 the help pages' full-screen picture, 1 the main menu's
// background, 2 the registration panel.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "testing/ReferencePng.h"

namespace {

const char* const kPictures[] = {"helpscene_info_1.png", "firstlogin_bg.png", "firstlogin_register_bg.png"};

std::vector<unsigned char> pictureFile(int which)
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/resource/" + kPictures[which], std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_PictureDecode(benchmark::State& state)
{
    std::vector<unsigned char> file = pictureFile((int)state.range(0));
    for (auto _ : state) {
        cocos2d::CCImage image;
        if (!image.initWithImageData(file.data(), (int)file.size())) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.getData());
    }
    state.SetLabel(kPictures[state.range(0)]);
}

void BM_PictureDecodeLibpng(benchmark::State& state)
{
    const std::vector<unsigned char> file = pictureFile((int)state.range(0));
    for (auto _ : state) {
        numiko::testing::ReferencePicture picture;
        if (!numiko::testing::decodeWithLibpng(file.data(), file.size(), picture)) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(picture.rgba.data());
    }
    state.SetLabel(kPictures[state.range(0)]);
}

BENCHMARK(BM_PictureDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureDecodeLibpng)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
