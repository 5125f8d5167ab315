#pragma once
// The alternative texts of a Word 97 .doc, read from the file's own drawing records, since the engine reads none
// from a .doc and writes none into one.
//
// Where they are: the drawings of the main and header stories (the table stream's drawing group), and each inline
// picture's own shape record in the data stream (found through the characters' picture locations). An alternative
// text is the shape's description, a complex property of its property tables.
//
// The file is not trusted: every record length is checked against its parent, nesting is limited, and a part that
// does not hold together is passed over. A file this reader cannot read (no compound file, encrypted, an older
// Word format, a damaged main stream) says so with `read` false.
#include <string>
#include <string_view>
#include <vector>

namespace word {

struct DocDrawings {
    bool read = false;
    // Shape records seen (floating and inline), with or without a description.
    int shapes = 0;
    // Non-empty descriptions, floating shapes first (in record order), then inline pictures (in file order).
    std::vector<std::string> altTexts;
};

DocDrawings ReadDocDrawings(const std::string& path);
// The same from a compound file's bytes.
DocDrawings ReadDocDrawingsFromBytes(std::string bytes);

// The shapes and their non-empty descriptions found in a sequence of drawing records (a drawing group followed by
// drawings, each after its one-byte story label, when `labelled`; otherwise records one after another).
DocDrawings DescriptionsInRecords(std::string_view records, bool labelled);

}  // namespace word
