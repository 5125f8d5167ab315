#pragma once
// Members of a Word package (.docx, .docm) read and replaced in place, for what the engine's own reader and writer
// leave out, and what a package's parts say about its document. Everything goes through the package model
// (word/ooxml): parts by their relationships, XML by namespace, every member read under the caps.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "word/ooxml/package.h"

namespace word::office {

// A package one of whose XML parts declares a document type. Word refuses such a file, and the entities it
// may name (files, addresses) must never be resolved.
bool PackageDeclaresDocumentType(const std::string& package);

// What keeps the engine from being given a zip package, to open or to insert: None when it may be (its directory
// is whole, a root relationship of the exact officeDocument type names its main part, no XML part declares a
// document type); TooLarge when a member is over the read caps, claimed or read; Damaged or NotAZip otherwise.
ooxml::ReadError PackageFault(const std::string& path);
inline bool EngineMayReadPackage(const std::string& path) { return PackageFault(path) == ooxml::ReadError::None; }

// The bytes of one member under the caps, or nothing when the file is no readable zip package, lacks the member
// or the member is over a cap (`error` tells which).
std::optional<std::string> ReadPackageMember(const std::string& package, const std::string& member,
                                             ooxml::ReadError* error = nullptr);

// The names and bytes of the members named, in that order, read in one opening of the package; none when the file
// is no readable zip package, and a member that cannot be read is left out.
std::vector<std::pair<std::string, std::string>> ReadPackageMembers(const std::string& package,
                                                                    const std::vector<std::string>& members);

// The parts related to the main part by one of `types`, in that order of types (the main part itself first when
// `withMain`); none when the package has no main part.
std::vector<std::string> MainPartRelated(const ooxml::Package& package, const std::vector<ooxml::RelType>& types,
                                         bool withMain = false);
// The same, opening the package at `path`.
std::vector<std::string> MainPartRelated(const std::string& path, const std::vector<ooxml::RelType>& types,
                                         bool withMain = false);

// Replaces one existing member with `bytes`; false when the package cannot be opened or written.
bool ReplacePackageMember(const std::string& package, const std::string& member, const std::string& bytes);

// Each member named replaced with what `rewrite` makes of its bytes, written in one go; a member it leaves as it
// was (or that cannot be read) is not written. False when the changes could not be written back.
bool RewritePackageMembers(const std::string& package, const std::vector<std::string>& members,
                           const std::function<std::string(const std::string& bytes)>& rewrite);

// Where each named section start stands as a character offset of the main text (a paragraph mark, a line break
// and a tab each one character), and the main text before the last start as the engine reads it out ("\n"
// ends a paragraph).
struct SectionOffsets {
    std::vector<int> at;
    std::u16string before;
};

// What a Word package's parts say about its document, for deciding what need not be asked of the engine. Each
// is true as well when the package cannot be read or is too large to look through quickly.
struct PackageText {
    // A search over the whole document may find text other than the current main text: a header, footer,
    // footnote or endnote with text, a frame, a floating table or a text box, a tracked deletion, or changes
    // being tracked.
    bool textBesideBody = true;
    // The main text may anchor a drawing that is not in the line with its text: a picture, a shape, a text box,
    // a chart or an embedded object.
    bool drawings = true;
    // The main text may hold something that stands in its text without being a character of it, or that
    // its text does not show as it stands: a picture or object, a field, a note or comment mark, a table,
    // a section break.
    bool anchors = true;
    // The sections the main text declares (its section properties, each counted); 0 when it cannot tell.
    int sections = 0;
    // A header or footer may hold a drawing, a text box or a frame.
    bool headerDrawings = true;
    // The main text may hold a line break: read in one call, it is a line feed as a paragraph mark is.
    bool lineBreaks = true;
    // Where the main text is plain enough to count its paragraphs and tables as the engine lists them: the
    // index of each element (paragraph or table of the main text, in order) after a paragraph that ends a
    // section. Nothing where a count could go astray (content controls, text boxes, frames, tracked changes,
    // page breaks, a section break beside a table or in an empty paragraph).
    std::optional<std::vector<int>> sectionStarts;
    // Where the paragraphs before the last section start hold nothing but plain text, tabs and line breaks.
    std::optional<SectionOffsets> sectionOffsets;
    // Where the main text is paragraphs only (no table or other element between them): the index of each
    // paragraph that may hold a link (a link element or a link field), in order. A guess to check, never proof.
    std::optional<std::vector<int>> linkParagraphs;
    // A table may stand in the main text, a header, a footer or a note.
    bool tables = true;
    // The main text may hold a tracked deletion, or changes are tracked (a replacement may leave one).
    bool deletions = true;
    // The main text may hold a footnote or endnote mark: notes gathered at the end stand on pages of a page
    // style of their own, which no section names.
    bool notes = true;
};
PackageText ScanPackageText(const std::string& package);
// The offsets of the section starts a main document part names (`starts`, as SectionStartsInMainPart gives
// them); nothing where a paragraph before the last start holds anything else than plain characters.
std::optional<SectionOffsets> SectionOffsetsInMainPart(const std::string& xml, const std::vector<int>& starts);
// The paragraphs of a main document part that may hold a link, as PackageText gives them.
std::optional<std::vector<int>> LinkParagraphsInMainPart(const std::string& xml);
// The section starts of a main document part as PackageText gives them.
std::optional<std::vector<int>> SectionStartsInMainPart(const std::string& xml);
inline bool PackageMayHoldTextOutsideBody(const std::string& package) {
    return ScanPackageText(package).textBesideBody;
}

// Text made safe inside a double-quoted XML attribute.
std::string XmlAttr(const std::string& v);

// The attributes of the first element `name` of the XML ("w:writeProtection": the main WordprocessingML namespace,
// whatever prefix the part gives it), each keyed "w:" + its name when it is of that namespace, by its bare name when
// it has none, and as written otherwise; empty when there is no such element or the XML does not parse.
std::map<std::string, std::string> ElementAttributes(const std::string& xml, const std::string& name);

// The settings part with its w:writeProtection element made to carry `hash` (the crypt* attributes without
// prefix; empty: no password). A read-only recommendation the element carried is kept; the element stands first
// in the settings, where the schema puts it. Nothing when the part does not parse or its root is no w:settings.
std::optional<std::string> WithWriteProtection(const std::string& settings,
                                               const std::map<std::string, std::string>& hash);

}  // namespace word::office
