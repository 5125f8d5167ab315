#pragma once
// The in-memory word processor's document model: stories of UTF-16 text with a format per character,
// sections with their headers and footers, shapes, fields, styles, properties and protection.
// Everything here is plain data plus the edit primitive that keeps live positions (ranges, the selection,
// fields, section breaks) in step with the text.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "word/constants.h"

namespace word::sim {

// A text kept once for the whole process: font and style names repeat on every character, so the formats
// stay plain values that copy cheaply.
class Atom {
public:
    Atom() : Atom(std::string()) {}
    Atom(const std::string& s);  // NOLINT: converts like the text it stands for
    Atom(const char* s) : Atom(std::string(s)) {}
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    bool operator==(const Atom&) const = default;

private:
    uint32_t id_;
};

struct CharFmt {
    Atom name = "宋体";
    float size = 10.5f;
    long bold = 0;
    long italic = 0;
    long underline = 0;
    long color = 0;
    bool sectionBreak = false;  // this "\f" ends a section (otherwise it is a page break)
    bool operator==(const CharFmt&) const = default;
};

struct ParaFmt {
    Atom style = "正文";
    long alignment = align::Justify;
    long lineSpacingRule = linespacing::Single;
    float lineSpacing = 12.0f;
    float leftIndent = 0, rightIndent = 0, firstLineIndent = 0;
    float cuLeft = 0, cuRight = 0, cuFirst = 0;
    float spaceBefore = 0, spaceAfter = 0;
    long spaceBeforeAuto = 0, spaceAfterAuto = 0;
    float lineUnitBefore = 0, lineUnitAfter = 0;
    std::array<long, 4> borders{0, 0, 0, 0};  // top, left, bottom, right (border index -1..-4)
    bool operator==(const ParaFmt&) const = default;
};

// A live pair of positions in one story; edits move it.
struct Span {
    long start = 0;
    long end = 0;
};

struct FieldRec {
    long type = fieldtype::Empty;
    std::u16string code;    // instruction, e.g. u"PAGE" or u"HYPERLINK \"http://a\""
    std::u16string result;  // the result while the code shows (otherwise the story holds it)
    bool showingCode = false;
    std::shared_ptr<Span> span;  // what the story shows for the field
};

struct InlineRec {
    std::string file;
    float width = 100, height = 100;
    long lockAspect = True;
    std::shared_ptr<Span> span;  // its one U+0001 character
    std::string altText;
    bool linked = false;  // a link sits on the picture
    std::string link, linkSub;
};

struct Story {
    std::u16string text;
    std::vector<CharFmt> cf;  // one per character
    std::vector<ParaFmt> pf;  // one per character; the one on a "\r" is the paragraph's
    std::vector<std::weak_ptr<Span>> live;
    std::vector<FieldRec> fields;
    std::vector<InlineRec> inlines;
    mutable std::vector<long> starts_;  // cache of paragraphStarts(); empty when stale

    Story();  // one empty paragraph
    std::shared_ptr<Span> track(long s, long e);
    long length() const { return static_cast<long>(text.size()); }
    // Replaces [s, e) by ins; new characters take fmt (or the format found at s), new paragraph marks the
    // format of the paragraph they split. Moves live spans; keeps the final paragraph mark.
    void replace(long s, long e, const std::u16string& ins, const CharFmt* fmt = nullptr);
    struct Edit {
        long s, e;
        std::u16string ins;
        const CharFmt* fmt = nullptr;
    };
    // Several replacements at once (sorted, not overlapping), in one pass over the text.
    void replaceMany(std::vector<Edit> edits);
    // Paragraph bounds [start, end) around position p (end is after the "\r").
    void paragraphAt(long p, long& start, long& end) const;
    long paragraphMarkAt(long p) const;  // index of the "\r" ending the paragraph that holds p
    // Start of every paragraph, in order (kept until the next edit).
    const std::vector<long>& paragraphStarts() const;
    void dropDeadFields();
};

struct PageSetupRec {
    long orientation = orientation::Portrait;
    float top = 72, bottom = 72, left = 90, right = 90, gutter = 0;
    float width = 595.3f, height = 841.9f;
    float headerDistance = 42.55f, footerDistance = 49.6f;
    long oddEven = 0, differentFirst = 0, gutterPos = gutter::Left;
    bool operator==(const PageSetupRec&) const = default;
};

// Index of the six headers and footers of a section: 0..2 headers (primary, first, even), 3..5 footers.
inline int HfSlot(bool header, long item) {
    return (header ? 0 : 3) + static_cast<int>(item - 1);
}

struct HfRec {
    std::shared_ptr<Story> story = std::make_shared<Story>();
    long link = True;                                // LinkToPrevious
    std::vector<std::pair<long, long>> pageNumbers;  // (alignment, first page)
};

struct SectionRec {
    std::shared_ptr<Span> brk;  // the "\f" that ends it; null for the last section
    PageSetupRec ps;
    std::array<HfRec, 6> hf;
};

struct ShapeRec {
    long id = 0;
    long type = shape::TextBox;
    std::string name;
    std::shared_ptr<Story> anchor;  // the story the shape is anchored in
    std::shared_ptr<Story> frame;   // text frame (null: none)
    float left = 0, top = 0, width = 100, height = 50;
    long relH = relh::Column, relV = relv::Paragraph, wrap = wraptype::Square, lockAspect = False;
    std::string picture;
    long texture = 0;
    // A text effect's text and font; the fill and outline, rotation, wrapping sides, picture corrections.
    std::string effectText, effectFont;
    long effectBold = False, effectItalic = False, normalizedHeight = False;
    long fillVisible = True, fillSolid = False, fillColour = 0xFFFFFF, lineVisible = True;
    float transparency = 0, rotation = 0;
    long allowOverlap = True, side = 0;
    float brightness = 0.5f, contrast = 0.5f;
    std::string altText;
    bool linked = false;  // a link sits on the shape
    std::string link, linkSub;
};

struct StyleRec {
    ParaFmt pf;
    CharFmt cf;
};

struct PropRec {
    std::string name;
    long type = property::String;
    std::string value;
};

struct DocModel {
    std::shared_ptr<Story> main = std::make_shared<Story>();
    std::vector<SectionRec> sections{1};
    std::vector<ShapeRec> shapes;
    long nextShapeId = 1;
    std::map<std::string, StyleRec> styles;
    std::vector<PropRec> builtin;  // fixed order, see BuiltinNames()
    std::vector<PropRec> custom;
    std::string openPasswordHash, writePasswordHash, protectionPasswordHash;
    long protection = protection::None;
    long enforceStyle = False;
    long readOnlyRecommended = False;
    long embedLinguisticData = True;
    std::string attachedTemplate = "Normal.dotm";
    long docType = doctype::Document;
    long backgroundTexture = 0;
    // The page background beside its texture: shown or not, a plain fill, its colour.
    long backgroundVisible = False, backgroundSolid = False, backgroundColour = 0xFFFFFF;
    long sourceFormat = format::DocumentDefault;  // the format the file was read in

    DocModel();
    // Sections in order with the story range each covers.
    long sectionCount() const { return static_cast<long>(sections.size()); }
    void sectionBounds(long index0, long& s, long& e) const;
    long sectionAt(long pos) const;  // 0-based
    void dropDeadSections();
    std::shared_ptr<Story> hfStory(long section0, int slot);  // following LinkToPrevious
    bool isHfStory(const Story* st, long* section0 = nullptr, int* slot = nullptr) const;
    ShapeRec* shapeWithFrame(const Story* st);
};

const std::vector<std::string>& BuiltinNames();
std::string PasswordHash(const std::string& password);

// UTF-8 <-> UTF-16
std::u16string U16(const std::string& s);
std::string U8(const std::u16string& s);

}  // namespace word::sim
