// The dynamic page's scene and element builders in the headless engine:
// tags and name maps, faces, text boxes, pictures, input boxes, drop
// targets, backgrounds and the elements a page leaves out.
#include <cmath>

#include "app/MyTextField.h"
#include "cocos-ext.h"
#include "learning/Tem_Dynamic.h"
#include "templates_support.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Both members are JSON texts handed on as strings: content is the element list, images the
// background description. An empty images is a case of its own, in which the page shows its style
// picture.
struct Page {
    std::string content;
    std::string images = "";
};

// Builds a practice with one question per Page. Every scalar field gets a plain default first, so
// a test names only what it changes, for example {{"style_id", "7"}}.
Json::Value dynamicPractice(const std::vector<Page>& pages, std::map<std::string, std::string> extra = {})
{
    Json::Value p;
    p["practice_id"] = "10601";
    p["practice_name"] = "Picture pages";
    p["template_id"] = "8";
    p["game_id"] = "0";
    p["style_id"] = "1";
    p["transition_id"] = "0";
    p["demo"] = "practice demo";
    p["is_courseware"] = "0";
    p["widget_description_id"] = "0";
    p["widget_content_id"] = "0";
    p["questions"] = Json::Value(Json::arrayValue);
    int n = 0;
    for (const Page& page : pages) {
        Json::Value q;
        // The counter is raised before it is added, so the first page gets 1060101 and the second
        // 1060102, in step with page numbers that start at 1.
        q["question_id"] = std::to_string(1060100 + ++n);
        q["content"] = page.content;
        q["images"] = page.images;
        q["demo"] = "page demo";
        p["questions"].append(q);
    }
    // This has to follow the defaults: an entry of extra overwrites the field of the same key, and
    // a key without a default is simply added.
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

// Opens dynamic pages for the tests below. Page numbers start at 1, so the default index is the
// only page of a practice made by openContent, whose outer braces make the vector and inner ones
// its single Page.
class DynamicPageTest : public templates::TemplateTest {
protected:
    Tem_Dynamic* openPage(const Json::Value& practice, int index = 1) { return open<Tem_Dynamic>(practice, index); }
    Tem_Dynamic* openContent(const std::string& content, const std::string& images = "")
    {
        return openPage(dynamicPractice({{content, images}}));
    }
    // Measures a text without a wrap width. Expected sizes come from here instead of fixed
    // numbers, so the tests hold whatever metrics the installed fonts have.
    static CCSize oneLine(const char* text, const char* font, float size)
    {
        return CCLabelTTF::create(text, font, size)->getContentSize();
    }
};

}  // namespace

// Only some elements take a tag. Texts and the picture count up from 100000, while the input box
// and the placeholder between them are passed over, so "apple" is the fifth element of the list
// but gets 100003.
TEST_F(DynamicPageTest, TagsAndNameMapsInBuildOrder)
{
    Tem_Dynamic* page = openContent(R"([
        {"type":"text","name":"first","value":"1","color":"000000","size":20,"width":"100"},
        {"type":"input","value":"5","width":100,"height":60},
        {"type":"text","name":"second","value":"2","color":"000000","size":20,"width":"100"},
        {"type":"placeholder","name":"slot","width":"100","height":"50"},
        {"type":"image","name":"apple","value":"1000001.png","width":"64","height":"64"},
        {"type":"text","value":"nameless","color":"000000","size":20}])");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTagLines(),
              "__name_tag_map[\"first\"] = 100001;__name_tag_map[\"second\"] = 100002;"
              "__name_tag_map[\"apple\"] = 100003;");
    EXPECT_EQ(page->getImageLines(), "__name_img_map[\"apple\"] = \"1000001.png\";");
    // Four elements took tags, 100001 to 100004: first, second, apple and the nameless text. That
    // last one is missing from the tag lines above because those list named elements alone.
    EXPECT_EQ(page->getMaxElementTag(), 100004) << "the nameless text still takes a tag";
    EXPECT_EQ(driver.labelText(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 1)), "1");
    EXPECT_EQ(driver.labelText(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 2)), "2");
    EXPECT_EQ(page->findElementByName("apple"), page->getChildByTag(Tem_Dynamic::kFirstElementTag + 3));
    EXPECT_EQ(page->findElementByName("nobody"), nullptr);
    // This relies on the lookup in the line before it: at() throws for a missing key, and it is
    // findElementByName that put "nobody" into the map.
    EXPECT_EQ(page->getNameTagMap().at("nobody"), 0) << "a name looked up is recorded with tag 0";
    // Every element in build order, then the marker of step 0.
    ASSERT_EQ(page->getAllNodes()->count(), 7u);
    // Indexes start at 0: first 0, the input box 1, second 2, slot 3, apple 4, the nameless text 5
    // and the step marker 6. Untagged elements are therefore found through this array or their own
    // lists, not by tag.
    EXPECT_EQ(page->getAllNodes()->objectAtIndex(1), page->getInputs()->objectAtIndex(0));
    EXPECT_EQ(page->getAllNodes()->objectAtIndex(3), page->getPlaceholderNodes()->objectAtIndex(0));
    EXPECT_EQ(static_cast<CCNode*>(page->getAllNodes()->lastObject())->getTag(), Tem_Dynamic::kTagStepMarker);
}

// All seven elements are texts, so their tags 100001 to 100007 follow the order of the list, and
// each pair of lines below can be matched to its element by the last digit.
TEST_F(DynamicPageTest, TextFaceBoxAndPlace)
{
    Tem_Dynamic* page = openContent(R"([
        {"type":"text","value":"3×4=12","color":"000000","size":30,"width":"300","left":100,"top":50,"padding":"10"},
        {"type":"text","value":"数一数","color":"000000","size":30,"width":"300"},
        {"type":"text","value":"加油","color":"000000","size":30,"width":"300","weight":"bold"},
        {"type":"text","value":"a","color":"000000","size":20,"width":"10"},
        {"type":"text","value":"line one\nline two\nline three","color":"000000","size":20,"width":"600",
         "height":"10"},
        {"type":"text","value":"这是一个很长的句子这是一个很长的句子","color":"000000","size":30,"width":"LONG"},
        {"type":"text","value":"a wide monospaced line","color":"000000","size":30,"width":"50"}])");
    ASSERT_NE(page, nullptr);
    auto label = [&](int tag) { return dynamic_cast<CCLabelTTF*>(page->getChildByTag(tag)); };
    // An element that is left out takes no tag and the later ones move up. A label at the seventh
    // tag therefore shows that all seven were built, and the lines below may use the pointers
    // without further checks.
    ASSERT_NE(label(100007), nullptr);
    // The × is outside ASCII, yet that text keeps the monospaced face. Chinese text gets Arial,
    // and with "weight" bold the separate bold face.
    EXPECT_STREQ(label(100001)->getFontName(), "Andale Mono.ttf");
    EXPECT_STREQ(label(100002)->getFontName(), "Arial");
    EXPECT_STREQ(label(100003)->getFontName(), "Arial-BoldMT");

    // One line: the box is the wrap width by one "H" line; it sits at the
    // layout's left + padding, 171 units in on this 1366-wide screen.
    const float monoLine = oneLine("H", "Andale Mono.ttf", 30).height;
    EXPECT_EQ(label(100001)->getDimensions().width, 300);
    EXPECT_EQ(label(100001)->getDimensions().height, monoLine);
    // The node is placed by its centre: the left edge is 171 + 100 + 10 = 281, and half the
    // 300-wide box brings it to 431.
    EXPECT_FLOAT_EQ(label(100001)->getPositionX(), 171 + 100 + 10 + 150);
    // "top" counts down from the upper edge while the engine's y counts up, so it is subtracted
    // from the screen height: 768 - 50 - 10 = 708 is the upper edge of the box, and the centre
    // lies half a line below.
    EXPECT_FLOAT_EQ(label(100001)->getPositionY(), 768 - 50 - 10 - monoLine / 2);
    // "width" 10 with "size" 20 wraps at 25.
    EXPECT_EQ(label(100004)->getDimensions().width, 25);
    // Three lines take three lines, whatever "height" says.
    EXPECT_FLOAT_EQ(label(100005)->getDimensions().height, 3 * oneLine("H", "Andale Mono.ttf", 20).height);
    // A proportional text twice as wide as its box (here at the fallback
    // width of size + 5) takes as many lines as it needs.
    const float arialWidth = oneLine("这是一个很长的句子这是一个很长的句子", "Arial", 30).width;
    const float arialLine = oneLine("H", "Arial", 30).height;
    // "LONG" is no number, yet the text is still built, at the fallback width of 30 + 5 = 35.
    EXPECT_EQ(label(100006)->getDimensions().width, 35);
    // The count is rounded down and one is added. A text measuring 540 units gives 540 / 35 = 15.4
    // and so 16 lines; an exact multiple such as 70 would give 3 lines, not 2.
    EXPECT_FLOAT_EQ(label(100006)->getDimensions().height, (1 + std::floor(arialWidth / 35)) * arialLine);
    // A monospaced line wider than its box widens the box.
    EXPECT_FLOAT_EQ(label(100007)->getDimensions().width,
                    oneLine("a wide monospaced line", "Andale Mono.ttf", 30).width);
    // The box became wider instead of wrapping, so its height stays at a single line.
    EXPECT_FLOAT_EQ(label(100007)->getDimensions().height, monoLine);
}

// The four texts take tags 100001 to 100004 in list order. Each mixes several attributes, so that
// a wrong reading of one, such as the case of "flip" or the length of a colour, shows apart from
// the others.
TEST_F(DynamicPageTest, TextColourFlipAndBackgrounds)
{
    Tem_Dynamic* page = openContent(R"([
        {"type":"text","value":"red","color":"#FF0000","size":20,"width":"100","bgcolor":"#00FF00"},
        {"type":"text","value":"green","color":"00ff00","size":20,"width":"100","flip":"H","bgcolor":"0000ff",
         "padding":"5"},
        {"type":"text","value":"up","color":"00FF00","size":20,"width":"100","flip":"V","bgimage":"1000094.png",
         "padding":"5"},
        {"type":"text","value":"h","color":"000000","size":20,"width":"100","flip":"h","rotate":"30","skewX":"10",
         "skewY":"-4"}])");
    ASSERT_NE(page, nullptr);
    CCLabelTTF* red = static_cast<CCLabelTTF*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 1));
    CCLabelTTF* green = static_cast<CCLabelTTF*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 2));
    CCLabelTTF* up = static_cast<CCLabelTTF*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 3));
    CCNode* plain = page->getChildByTag(Tem_Dynamic::kFirstElementTag + 4);
    // The text colour is accepted with a leading "#", unlike "bgcolor": the same element has its
    // 7-character background colour ignored below.
    EXPECT_EQ(red->getColor().r, 255);
    EXPECT_EQ(red->getColor().g, 0);
    EXPECT_EQ(green->getColor().g, 255);
    EXPECT_EQ(up->getColor().g, 255) << "upper and lower case give the same green";
    EXPECT_EQ(red->getChildByTag(Tem_Dynamic::kTagBackgroundColour), nullptr) << "a 7-character bgcolor is ignored";
    CCNode* back = green->getChildByTag(Tem_Dynamic::kTagBackgroundColour);
    ASSERT_NE(back, nullptr);
    // A padding of 5 counts on both sides, hence 10 more in width and height: the 100-wide text
    // gets a 110-wide background. It is a child of the label, so starting at -5 leaves 5 units
    // showing at either side.
    EXPECT_FLOAT_EQ(back->getContentSize().width, green->getDimensions().width + 10);
    EXPECT_FLOAT_EQ(back->getContentSize().height, green->getDimensions().height + 10);
    EXPECT_FLOAT_EQ(back->getPositionX(), -5);
    // A flip is a negative scale on one axis, "H" on x and "V" on y. Children such as the
    // background are mirrored with the label.
    EXPECT_FLOAT_EQ(green->getScaleX(), -1);
    EXPECT_FLOAT_EQ(up->getScaleY(), -1);
    EXPECT_FLOAT_EQ(up->getScaleX(), 1);
    CCNode* cloud = up->getChildByTag(Tem_Dynamic::kTagBackgroundPicture);
    ASSERT_NE(cloud, nullptr);
    // A picture keeps its own content size and is stretched by scale, so the drawn width is the
    // product of the two. The plain colour above is sized directly and needs no scale.
    EXPECT_FLOAT_EQ(cloud->getContentSize().width * cloud->getScaleX(), up->getDimensions().width + 10);
    EXPECT_FLOAT_EQ(plain->getScaleX(), 1) << "a lower-case h does not mirror";
    EXPECT_FLOAT_EQ(plain->getScaleY(), 1);
    EXPECT_FLOAT_EQ(plain->getRotation(), 30);
    // Both skew values change their sign on the way in, "10" to -10 and "-4" to 4, whereas
    // "rotate" above is taken over as it stands.
    EXPECT_FLOAT_EQ(plain->getSkewX(), -10);
    EXPECT_FLOAT_EQ(plain->getSkewY(), 4);
}

// The value of "round" decides the kind of node. With a positive corner size the picture is cut in
// nine and its corners keep their shape; with "0" or no value it is an ordinary sprite stretched
// by scale.
TEST_F(DynamicPageTest, PicturesScaledOrNineSliced)
{
    // 1000095.png is 100 × 100.
    Tem_Dynamic* page = openContent(R"([
        {"type":"image","value":"1000095.png","round":"8","width":"300","height":"50","left":10,"top":20,
         "bgcolor":"FFFF00","color":"FF0000"},
        {"type":"image","value":"1000095.png","round":"0","width":"300","height":"50","color":"#FF0000",
         "bgcolor":"#FFFF00"},
        {"type":"image","value":"1000095.png","width":"200","height":"50","flip":"H","left":10.9},
        {"type":"image","value":"1000095.png","width":"200","height":"50","flip":"V"},
        {"type":"image","value":"1000095.png","width":"200","height":"50","round":"50"}])");
    ASSERT_NE(page, nullptr);
    CCScale9Sprite* rounded = dynamic_cast<CCScale9Sprite*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 1));
    ASSERT_NE(rounded, nullptr) << "round 8 keeps its corners";
    EXPECT_FLOAT_EQ(rounded->getPreferredSize().width, 300);
    EXPECT_FLOAT_EQ(rounded->getPreferredSize().height, 50);
    // The insets mark the part that may stretch. With corners of 8 in a 100-wide picture it begins
    // at 8 and is 100 - 2 × 8 = 84 wide.
    EXPECT_FLOAT_EQ(rounded->getCapInsets().origin.x, 8);
    EXPECT_FLOAT_EQ(rounded->getCapInsets().size.width, 84);
    EXPECT_FLOAT_EQ(rounded->getPositionX(), 171 + 10 + 150);
    // Centre of the box again: 768 - 20 = 748 is its upper edge, and half of the height 50 gives
    // 723.
    EXPECT_FLOAT_EQ(rounded->getPositionY(), 768 - 20 - 25);
    EXPECT_EQ(rounded->getColor().r, 255);
    EXPECT_EQ(rounded->getColor().g, 0);
    CCNode* back = rounded->getChildByTag(Tem_Dynamic::kTagBackgroundColour);
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getContentSize().width, 100) << "the background stays the picture's own size";
    EXPECT_FLOAT_EQ(back->getContentSize().height, 100);

    CCSprite* plain = dynamic_cast<CCSprite*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 2));
    ASSERT_NE(plain, nullptr);
    // The two classes are unrelated branches below CCNode, so the cast tells which one was built.
    // A nine-slice would pass the size checks of the first picture but has no stretched scale to
    // test here.
    EXPECT_EQ(dynamic_cast<CCScale9Sprite*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 2)), nullptr);
    // The scale is the wanted size over the picture's own: 300 / 100 = 3 across and 50 / 100 = 0.5
    // down. The axes are independent, so proportions are not kept.
    EXPECT_FLOAT_EQ(plain->getScaleX(), 3);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 0.5f);
    EXPECT_EQ(plain->getColor().g, 255) << "a 7-character colour does not tint a picture";
    EXPECT_EQ(plain->getChildByTag(Tem_Dynamic::kTagBackgroundColour), nullptr);

    CCNode* mirrored = page->getChildByTag(Tem_Dynamic::kFirstElementTag + 3);
    // The size gives 200 / 100 = 2, and "H" only turns the sign. The position is untouched by it,
    // because the node is mirrored about its centre.
    EXPECT_FLOAT_EQ(mirrored->getScaleX(), -2);
    EXPECT_FLOAT_EQ(mirrored->getScaleY(), 0.5f);
    // A left of 10.9 is cut to 10, not rounded to 11: 171 + 10 + 100 = 281.
    EXPECT_FLOAT_EQ(mirrored->getPositionX(), 171 + 10 + 100) << "pictures stand at whole units";
    CCNode* upside = page->getChildByTag(Tem_Dynamic::kFirstElementTag + 4);
    EXPECT_FLOAT_EQ(upside->getScaleX(), 2);
    EXPECT_FLOAT_EQ(upside->getScaleY(), -0.5f);
    // Corners of half the picture leave nothing to stretch: nothing is built.
    EXPECT_EQ(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 5), nullptr);
    // With corners of 50 the middle of the 100-wide picture would be 100 - 2 × 50 = 0. The log
    // line is the only trace of the element, so it names both the picture and the size.
    EXPECT_TRUE(driver.logContains("1000095.png cannot keep corners of 50"));
}

// Input boxes and drop targets carry no tag and are reached through the page's own lists, each in
// the order in which its kind appears on the page.
TEST_F(DynamicPageTest, InputBoxesAndDropTargets)
{
    Tem_Dynamic* page = openContent(R"([
        {"type":"input","value":"12","width":120,"height":70,"left":100,"top":200,"z":"3"},
        {"type":"input","value":"7","width":120,"height":70,"bgimage":"1000096.png"},
        {"type":"placeholder","name":"slot","num":"2","width":"300","height":"60","left":50,"top":300},
        {"type":"placeholder","name":"basket","width":"100","height":"70","bgimage":"1000097.png"}])");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getInputs()->count(), 2u);
    MyTextField* box = static_cast<MyTextField*>(page->getInputs()->objectAtIndex(0));
    EXPECT_EQ(box->answerText, "12");
    EXPECT_EQ(box->getTag(), -1) << "input boxes take no tag";
    EXPECT_EQ(box->getZOrder(), 3);
    // Placed by the centre like the other elements: 171 + 100 + 60 = 331 across, and 768 - 200 -
    // 35 = 533 up in the next line.
    EXPECT_FLOAT_EQ(box->getPositionX(), 171 + 100 + 60);
    EXPECT_FLOAT_EQ(box->getPositionY(), 768 - 200 - 35);
    // The frame is a nine-slice of its picture: told apart by the picture's size.
    const CCSize standard = CCSprite::create("setting_textBG.png")->getContentSize();
    EXPECT_EQ(box->getBackground()->getOriginalSize().width, standard.width) << "no bgimage: the standard frame";
    MyTextField* framed = static_cast<MyTextField*>(page->getInputs()->objectAtIndex(1));
    EXPECT_EQ(framed->getBackground()->getOriginalSize().width, 120) << "bgimage 1000096.png (120 wide)";

    ASSERT_EQ(page->getPlaceholderNodes()->count(), 2u);
    CCSprite* slot = static_cast<CCSprite*>(page->getPlaceholderNodes()->objectAtIndex(0));
    EXPECT_NE(driver.textureFile(slot).find("style5_none.png"), std::string::npos) << driver.textureFile(slot);
    // The target's picture is stretched to the size asked for, so the content size alone would be
    // that of the file. Multiplied by the scale it must give "width" and "height".
    EXPECT_FLOAT_EQ(slot->getContentSize().width * slot->getScaleX(), 300);
    EXPECT_FLOAT_EQ(slot->getContentSize().height * slot->getScaleY(), 60);
    EXPECT_FLOAT_EQ(slot->getPositionX(), 171 + 50 + 150);
    EXPECT_EQ(slot->getTag(), -1);
    // User data is a bare pointer that the node does not retain. The same record stands in the
    // page's list of data objects, checked below, and that array does hold a reference.
    DataObject* record = static_cast<DataObject*>(slot->getUserData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "slot");
    // "num" arrives as the text "2" and is stored as a number. The second target gives none, which
    // must not keep it from being built.
    EXPECT_EQ(record->num, 2);
    EXPECT_EQ(record->rightCount + record->wrongCount, 0);
    EXPECT_EQ(page->getDataObjects()->count(), 2u);
    EXPECT_EQ(page->getDataObjects()->objectAtIndex(0), record);
    CCSprite* basket = static_cast<CCSprite*>(page->getPlaceholderNodes()->objectAtIndex(1));
    EXPECT_NE(driver.textureFile(basket).find("1000097.png"), std::string::npos);
}

// Two kinds of trouble are mixed here. Elements with a bad field are dropped from the list before
// building; others stay in the list but build nothing. Neither may stop the page or the good
// elements after them.
TEST_F(DynamicPageTest, BrokenElementsAreLeftOutAndThePageOpens)
{
    Tem_Dynamic* page = openContent(R"([
        {"type":"text","value":"kept","color":"000000","size":20,"width":"100","name":"kept"},
        {"type":"text","value":"bad left","color":"000000","left":"abc","name":"bad left"},
        {"type":"text","value":"short colour","color":"f00"},
        {"type":"image","value":{"file":"1000001.png"}},
        {"type":"input","width":"100","height":60},
        {"type":"video","value":"film"},
        {"type":"image","value":"","width":"10","height":"10"},
        {"type":"image","value":"no_such_picture.png","width":"10","height":"10"},
        {"type":"image","value":"1000001.png","width":"64","height":"64","name":"also kept"}])");
    ASSERT_NE(page, nullptr);
    // The log counts elements from 1 and by their place in the list as written, so the number
    // still leads to the right element when earlier ones were dropped.
    EXPECT_TRUE(driver.logContains("element 2 (text) \"bad left\" left out: \"left\" must be a number"));
    EXPECT_TRUE(driver.logContains("element 3 (text) left out: a text needs a \"color\""));
    EXPECT_TRUE(driver.logContains("element 4 (image) left out: \"value\""));
    EXPECT_TRUE(driver.logContains("element 5 (input) left out: \"width\" must be a number"));
    EXPECT_TRUE(driver.logContains("element 6 (video) builds nothing"));
    EXPECT_TRUE(driver.logContains("no picture no_such_picture.png"));
    // Of nine elements, numbers 2 to 5 are dropped. The video, the picture without a file name and
    // the missing picture stay, which with the two good elements makes 5.
    EXPECT_EQ(page->getContentDocument().size(), 5u);
    // Tags go to elements that were built. "also kept" is ninth in the list and fifth in the kept
    // document, yet its tag is the second one.
    EXPECT_EQ(page->getTagLines(), "__name_tag_map[\"kept\"] = 100001;__name_tag_map[\"also kept\"] = 100002;");
    EXPECT_EQ(page->getInputs()->count(), 0u);

    // A page whose list is not a list opens without elements.
    page = openContent(R"({"type":"text","value":"x","color":"000000"})");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(driver.logContains("the element list is not a list"));
    // With no element built the highest tag is still the starting value 100000.
    EXPECT_EQ(page->getMaxElementTag(), 100000);
}

// The size limit applies to a single field of an element and not to the whole document. Forty
// short elements and one oversized one must therefore all arrive, with just the long field
// shortened.
TEST_F(DynamicPageTest, LongPagesOpenWholeAndOnlyOversizedPartsAreCut)
{
    // A page of many elements whose document is far longer than 64 KiB.
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 40; ++i) {
        Json::Value e;
        e["type"] = "text";
        e["value"] = "Line " + std::to_string(i);
        e["color"] = "000000";
        e["size"] = 20;
        e["width"] = "900";
        e["name"] = "t" + std::to_string(i);
        list.append(e);
    }
    // One text longer than an element may hold, of three-byte characters.
    std::string huge;
    // Each character is three bytes in UTF-8, so the text is 90000 bytes long. A limit that
    // ignored characters could cut through the middle of one.
    for (int i = 0; i < 30000; ++i) huge += "\u4e94";
    Json::Value big;
    big["type"] = "text";
    big["value"] = "big";
    // The long text goes into "data" while "value" stays short, so the label that is drawn has
    // three letters and only the stored field meets the limit.
    big["data"] = huge;
    big["color"] = "000000";
    big["size"] = 20;
    big["width"] = "900";
    big["name"] = "huge";
    list.append(big);
    const std::string content = Json::FastWriter().write(list);
    // Guards the test itself: 80 << 10 is 81920 bytes. Below 64 KiB the checks that follow would
    // pass without having tried anything.
    ASSERT_GT(content.size(), size_t(80) << 10);

    Tem_Dynamic* page = openContent(content);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(driver.logContains("not JSON")) << content.size() << " bytes";
    ASSERT_EQ(page->getContentDocument().size(), 41u) << content.size() << " bytes";
    EXPECT_NE(page->findElementByName("t39"), nullptr);
    EXPECT_NE(page->findElementByName("huge"), nullptr);
    // Index 40 here is "element 41" in the log, because the array counts from 0 and the log from
    // 1.
    const std::string kept = page->getContentDocument()[40]["data"].asString();
    // 64 KiB is 65536 bytes. 21845 characters of three bytes make 65535, and one more would pass
    // the limit.
    EXPECT_EQ(kept.size(), 65535u) << "cut at the last whole character below 64 KiB";
    EXPECT_EQ(kept, huge.substr(0, 65535));
    EXPECT_TRUE(driver.logContains("element 41 (text) \"huge\": \"data\" cut from 90000 to 65535 bytes"));
}

// Each page has an empty element list, so its pictures at z -1 come from the background alone. The
// cases cover a missing, empty or unreadable description, numbers given as numbers or as text, and
// a picture that does not exist.
TEST_F(DynamicPageTest, Backgrounds)
{
    struct Case {
        std::string images;
        std::string style;
        int children;         // pictures of the background (z −1)
        const char* texture;  // the one with tag 100000, or "" for none
    };
    const std::string band = R"({"background":"1000097.png","unit":"50","side":"0"})";
    // Without a usable description the style picture is shown. Once a background is named there is
    // no such way back: a missing file or a negative unit leaves the page bare. A "side" of 40
    // brings two more pictures beside the main one.
    for (const Case& c : {Case{"", "1", 1, "style1.png"}, Case{"{}", "2", 1, "style2.png"},
                          Case{"", "7", 3, "style5.png"},  // a missing style falls back to 5 and its corners
                          Case{"not json", "1", 1, "style1.png"},
                          Case{R"({"background":"1000097.png","unit":0,"side":0})", "1", 1, "1000097.png"},
                          Case{R"({"background":"1000097.png","unit":"0","side":"40"})", "1", 3, "1000097.png"},
                          Case{R"({"background":"no_such_picture.png"})", "1", 0, ""},
                          Case{R"({"background":"1000097.png","unit":"-3"})", "1", 0, ""}}) {
        Tem_Dynamic* page = openPage(dynamicPractice({{"[]", c.images}}, {{"style_id", c.style}}));
        ASSERT_NE(page, nullptr) << c.images;
        int pictures = 0;
        CCArray* children = page->getChildren();
        // The children array can be null for a node that has none, which an empty page without a
        // background may be, so it is tested before it is counted.
        for (unsigned i = 0; children && i < children->count(); ++i)
            if (static_cast<CCNode*>(children->objectAtIndex(i))->getZOrder() == -1) ++pictures;
        EXPECT_EQ(pictures, c.children) << c.images << " style " << c.style;
        // The main background takes the starting tag 100000 itself. That is why the first element
        // of a page has the tag after it.
        CCNode* main = page->getChildByTag(Tem_Dynamic::kFirstElementTag);
        if (*c.texture) {
            ASSERT_NE(main, nullptr) << c.images << " style " << c.style;
            EXPECT_NE(driver.textureFile(main).find(c.texture), std::string::npos)
                << c.images << " style " << c.style << ": " << driver.textureFile(main);
            // The middle of the 1366-wide screen.
            EXPECT_FLOAT_EQ(main->getPositionX(), 683) << c.images;
        } else {
            EXPECT_EQ(main, nullptr) << c.images;
        }
    }

    // A band of 50 of a 200-wide picture repeats across the screen in one batch.
    Tem_Dynamic* page = openPage(dynamicPractice({{"[]", band}}));
    // With a positive unit the starting tag belongs to a batch node instead of a sprite, and the
    // tiles are its children. Code that looks up the background by this tag has to expect both.
    CCSpriteBatchNode* batch = dynamic_cast<CCSpriteBatchNode*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag));
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getChildren()->count(), 28u) << "ceil(1366 / 50) tiles";
    CCSprite* second = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(1));
    // The first tile starts at 0 and each next one a unit further. 27 tiles reach only 1350, so
    // the 28th runs over the right edge.
    EXPECT_FLOAT_EQ(second->getPositionX(), 50);
    // The cut is centred in the 200-wide picture: (200 - 50) / 2 = 75.
    EXPECT_FLOAT_EQ(second->getTextureRect().origin.x, 75) << "the band is cut from the picture's centre";
    EXPECT_FLOAT_EQ(second->getTextureRect().size.width, 50);
}

TEST_F(DynamicPageTest, SceneIsReachableByScriptsFromTheStart)
{
    // scene() is given nothing but a page number, so the practice has to be in place before the
    // call.
    practiceDocument = dynamicPractice({{"[]"}});
    CCScene* scene = Tem_Dynamic::scene(1);
    EXPECT_EQ(currentScriptScene.get(), scene) << "scripts of the first step run before the scene runs";
    ASSERT_NE(dynamic_cast<Tem_Dynamic*>(scene->getChildByTag(Tem_Dynamic::kTagPage)), nullptr);
    driver.run(scene);
    driver.advance(2);
    EXPECT_EQ(currentScriptScene.get(), scene);
    // The next page takes its place; once the old one is gone, nothing points at it.
    CCScene* next = Tem_Dynamic::scene(1);
    // The pointer moves as soon as the next scene is made, although the old one is still running.
    EXPECT_EQ(currentScriptScene.get(), next);
    driver.run(next);
    driver.advance(3);
    // By now the old scene has gone. Its end must clear the pointer only if it still means that
    // scene; otherwise the scripts of the new page would lose theirs.
    EXPECT_EQ(currentScriptScene.get(), next);
    driver.run(CCScene::create());
    driver.advance(3);
    EXPECT_EQ(currentScriptScene.get(), nullptr) << "the page left: scripts get null";
    // The pointer is global and outlives the test, so it is put back for whichever test runs next.
    currentScriptScene = nullptr;
}

namespace {
// A page whose step can be set, as the step engine sets it.
struct SteppedPage : Tem_Dynamic {
    // currentStep is inherited and not open to the test body. Setting it directly changes how
    // later elements appear without building a whole step.
    void setStep(int step) { currentStep = step; }
};
}  // namespace

// Elements are built by direct calls, once at step 0 and again at step 1, so that the only
// difference between the two labels is the step they were built in.
TEST_F(DynamicPageTest, ElementsOfLaterStepsFadeIn)
{
    practiceDocument = dynamicPractice({{"[]"}});
    CCScene* scene = CCScene::create();
    // scene() would create a plain Tem_Dynamic, so its work is done by hand. The page starts with
    // one reference from new, is handed to the pool after init and is then held by the scene. It
    // gets its place in the practice before its question is loaded.
    SteppedPage* page = new SteppedPage();
    ASSERT_TRUE(page->init());
    page->autorelease();
    scene->addChild(page, 1, Tem_Dynamic::kTagPage);
    page->placeInPractice(1);
    page->loadQuestion();
    driver.run(scene);
    driver.advance(2);

    Json::Value text;
    Json::Reader().parse(R"({"type":"text","value":"later","color":"000000","size":20,"width":"100"})", text);
    Json::Value box;
    Json::Reader().parse(R"({"type":"input","value":"3","width":100,"height":60})", box);
    page->buildTextElement(text);  // step 0: shown at once
    page->setStep(1);
    page->buildTextElement(text);
    page->buildInputElement(box);
    // The page's own list is empty, so these two texts get the first two tags. The input box built
    // after them takes none.
    CCLabelTTF* first = static_cast<CCLabelTTF*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 1));
    CCLabelTTF* second = static_cast<CCLabelTTF*>(page->getChildByTag(Tem_Dynamic::kFirstElementTag + 2));
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(second->numberOfRunningActions(), 1u);
    MyTextField* field = static_cast<MyTextField*>(page->getInputs()->objectAtIndex(0));
    // Opacity does not pass from a node to its children here, so the frame is checked for an
    // action of its own and not just the box.
    EXPECT_EQ(field->getBackground()->numberOfRunningActions(), 1u) << "each child of an input box fades in";
    driver.advance(2);
    // Two frames in, the fade must be under way but not done. The 0.6 seconds that follow are
    // enough to finish it, while the label of step 0 stays fully opaque throughout.
    EXPECT_LT(second->getOpacity(), 255);
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_EQ(first->getOpacity(), 255);
}
