// The rows of the format registry (core/formats.h): one per file type. They name every
// reader and writer, so they sit with the library glue, above our own codecs. A new format is
// its codec file pair, one row here, its tests and its fuzz entry.
#include "core/formats.h"

#include "core/decode_context.h"
#include "codecs/ani.h"
#include "codecs/bmp.h"
#include "codecs/gif.h"
#include "codecs/gif_write.h"
#include "codecs/icon.h"
#include "codecs/pcx.h"
#include "codecs/tga.h"
#include "libcodecs/jpeg.h"
#include "libcodecs/png.h"
#include "libcodecs/thumbsdb.h"
#include "libcodecs/tns.h"
#include "libcodecs/tiff.h"
#include "libcodecs/webp.h"
#include "movie/movie.h"
#include "raw/raw.h"

namespace {

// Each extension list is upper case with its leading dot and ends in a null pointer, which is how
// a reader of the table finds its end; one list may name several extensions of a single type, as
// .BMP and .RLE here.
const char* const kBmp[] = {".BMP", ".RLE", nullptr};
const char* const kGif[] = {".GIF", nullptr};
const char* const kPcx[] = {".PCX", nullptr};
const char* const kJpeg[] = {".JPG", ".JPEG", ".JFIF", nullptr};
const char* const kTga[] = {".TGA", nullptr};
const char* const kTiff[] = {".TIF", ".TIFF", nullptr};
const char* const kWebp[] = {".WEBP", nullptr};
const char* const kPng[] = {".PNG", nullptr};
const char* const kIco[] = {".ICO", nullptr};
const char* const kCur[] = {".CUR", nullptr};
const char* const kAni[] = {".ANI", nullptr};
// All these camera raw extensions share the one FT_RAW row and so the same wrapped readers.
const char* const kRaw[] = {".RAW", ".3FR", ".ARW", ".CRW", ".CR2", ".DCR", ".DNG", ".KDC", ".MRW",
                            ".NEF", ".NRW", ".ORF", ".PEF", ".RAF", ".RW2", ".SR2", ".X3F", nullptr};
const char* const kDb[] = {".DB", nullptr};
const char* const kClg[] = {".CLG", nullptr};
const char* const kTns[] = {".TNS", nullptr};
// .LST and .AIS both lead to the FT_LIST row, whose open filter names only *.lst and which has no
// reader or writer.
const char* const kList[] = {".LST", ".AIS", nullptr};
const char* const kMpg[] = {".MPG", nullptr};

// An empty filter entry, with null description and pattern: it fills the open-filter slots a type
// does not use (every second slot except BMP's) and the save filter of types without one, such as
// PCX or ICO.
constexpr FilterEntry kNone = {nullptr, nullptr};

// The readers that still read FileCursor and report as the user's load does run in the
// main context only (their rows lack FORMAT_DECODES_APART): these give them the row's
// form, and refuse a context apart without reporting.
using PlainHeader = int (*)(ImageFacts&, uint16_t*, uint16_t*, uint16_t*);
using PlainPixels = int (*)(CDib&, ImageFacts&);
using PlainProbe = int (*)(uint16_t*, uint16_t*, uint16_t*);
using PlainRelease = void (*)();
using PlainPage = int (*)(int, ImageFacts&, uint16_t*, uint16_t*, uint16_t*);

// These wrappers turn a plain reader into the row's form. In a context apart, the header and page
// wrappers return -2 and the pixel and probe wrappers return -1, and none of them calls the
// reader, so it never reads FileCursor there; otherwise the call and its result pass through
// unchanged.
template <PlainHeader F>
int MainHeader(DecodeContext& decode, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    return decode.Apart() ? -2 : F(facts, height, width, depth);
}
template <PlainPixels F>
int MainPixels(DecodeContext& decode, CDib& picture, ImageFacts& facts) {
    return decode.Apart() ? -1 : F(picture, facts);
}
template <PlainProbe F>
int MainProbe(DecodeContext& decode, uint16_t* height, uint16_t* width, uint16_t* depth) {
    return decode.Apart() ? -1 : F(height, width, depth);
}
// Calls the release only in the main context, where the wrapped header could have run; in a
// context apart the header never called its reader, so there is nothing of its making to release.
template <PlainRelease F>
void MainRelease(DecodeContext& decode) {
    if (!decode.Apart()) F();
}
// The page number goes through as the reader's first argument.
template <PlainPage F>
int MainPage(DecodeContext& decode, int page, ImageFacts& facts, uint16_t* height, uint16_t* width, uint16_t* depth) {
    return decode.Apart() ? -2 : F(page, facts, height, width, depth);
}

}  // namespace

// Each row gives the type, its extension list, two open-dialog filters, one save filter, an
// extension string (null exactly where the row has no writer), flags, then the header reader,
// pixel reader, probe and writer, and in some rows further functions such as a release or the page
// selector; members left out of a row are value-initialised. Every row that reads but lacks
// FORMAT_DECODES_APART has its readers wrapped by the templates above, while the rows with that
// flag take context-aware readers directly. The CLG and LST rows carry no functions at all; MPEG
// only writes.
const FormatRow kFormats[] = {
    {FT_BMP, kBmp, {{"Bitmap Files (*.BMP)", "*.bmp"}, {"Compressed Bitmap Files (*.RLE)", "*.rle"}},
     {"Bitmap Files (*.BMP)", "*.bmp"}, "bmp", FORMAT_DECODES_APART,
     ReadBmpHeader, ReadBmpPixels, nullptr, WriteBmp},
    {FT_GIF, kGif, {{"Compuserve Files (*.GIF)", "*.gif"}, kNone},
     {"GIF Files (*.GIF)", "*.gif"}, "gif", FORMAT_ANIMATED | FORMAT_TITLE_DEPTH_8 | FORMAT_BUSY_WHILE_WRITING,
     MainHeader<ReadGifHeader>, MainPixels<ReadGifPixels>, MainProbe<ProbeGifHeader>, WriteGif},
    {FT_PCX, kPcx, {{"ZSoft Files (*.PCX)", "*.pcx"}, kNone}, kNone, nullptr, FORMAT_DECODES_APART,
     ReadPcxHeader, ReadPcxPixels, nullptr, nullptr},
    {FT_JPEG, kJpeg, {{"JPEG Files (*.JPG,*.JPEG,*.JFIF)", "*.jpg;*.jpeg;*.jfif"}, kNone},
     {"JPEG Files (*.JPG)", "*.jpg"}, "jpg", FORMAT_DECODES_APART,
     ReadJpegHeader, ReadJpegPixels, ProbeJpegHeader, WriteJpeg, ReleaseJpegReader},
    {FT_TGA, kTga, {{"TARGA Files (*.TGA)", "*.tga"}, kNone},
     {"Targa Files (*.TGA)", "*.tga"}, "tga", FORMAT_DECODES_APART,
     ReadTgaHeader, ReadTgaPixels, nullptr, WriteTga},
    {FT_TIFF, kTiff, {{"TIFF Files (*.TIF,*.TIFF)", "*.tif;*.tiff"}, kNone}, kNone, nullptr, 0,
     MainHeader<OpenTiff>, MainPixels<ReadTiffPage>, MainProbe<ProbeTiffHeader>, nullptr, nullptr, CloseTiff, MainPage<SelectTiffPage>},
    {FT_WEBP, kWebp, {{"WebP Files (*.WEBP)", "*.webp"}, kNone},
     {"WebP Files (*.WEBP)", "*.webp"}, "webp", FORMAT_ANIMATED | FORMAT_DECODES_APART,
     ReadWebpHeader, ReadWebpPixels, ProbeWebpHeader, WriteWebp},
    {FT_PNG, kPng, {{"PNG Files (*.PNG)", "*.png"}, kNone},
     {"PiNG Files (*.PNG)", "*.png"}, "png", FORMAT_READS_STREAM | FORMAT_DECODES_APART,
     ReadPngHeader, ReadPngPixels, ProbePngHeader, WritePng, ReleasePngReader},
    {FT_ICO, kIco, {{"ICON Files (*.ICO)", "*.ico"}, kNone}, kNone, "ico", FORMAT_DECODES_APART,
     ReadIcoHeader, ReadIconPixels, nullptr, WriteIco},
    {FT_CUR, kCur, {{"Cursor Files (*.CUR)", "*.cur"}, kNone}, kNone, nullptr, FORMAT_DECODES_APART,
     ReadCurHeader, ReadIconPixels, nullptr, nullptr},
    {FT_ANI, kAni, {{"Animated Cursor Files (*.ANI)", "*.ani"}, kNone}, kNone, nullptr,
     FORMAT_ANIMATED | FORMAT_READS_STREAM,
     MainHeader<ReadAniHeader>, MainPixels<ReadAniPixels>, MainProbe<ProbeAniHeader>, nullptr},
    {FT_RAW, kRaw, {kNone, kNone}, kNone, nullptr, 0,
     MainHeader<ReadRawHeader>, MainPixels<DecodeRaw>, MainProbe<ProbeRawHeader>, nullptr, MainRelease<ReleaseRawDecoder>},
    {FT_THUMBSDB, kDb, {{"thumbs.db Files (*.DB)", "*.db"}, kNone}, kNone, nullptr, 0,
     MainHeader<ReadThumbsDbHeader>, MainPixels<ReadThumbsDbPixels>, MainProbe<ProbeThumbsDbHeader>, nullptr},
    {FT_CLG, kClg, {{"Collage Script Files (*.CLG)", "*.clg"}, kNone}, kNone, nullptr, 0,
     nullptr, nullptr, nullptr, nullptr},
    {FT_TNS, kTns, {{"ThumbNail Files (*.TNS)", "*.tns"}, kNone},
     {"ThumbNail Files (*.TNS)", "*.tns"}, "tns", 0,
     MainHeader<ReadTnsHeader>, MainPixels<ReadTnsPixels>, MainProbe<ProbeTnsHeader>, WriteTns, MainRelease<ReleaseTnsReader>},
    {FT_LIST, kList, {{"File List (*.LST)", "*.lst"}, kNone}, kNone, nullptr, 0,
     nullptr, nullptr, nullptr, nullptr},
    {FT_MPEG, kMpg, {kNone, kNone}, {"MPEG Files (*.MPG)", "*.mpg"}, "mpg", FORMAT_BUSY_WHILE_WRITING,
     nullptr, nullptr, nullptr, WriteMpeg},
};
// Derived from the array, so a new row changes the count without any other edit.
const int kFormatCount = sizeof kFormats / sizeof kFormats[0];
