#pragma once
// Enumerated values of the object model, passed as plain numbers. Booleans cross as True = -1, False = 0.

namespace word {

constexpr long True = -1;
constexpr long False = 0;
constexpr long Undefined = 9999999;  // a property that differs across the range (mixed bold, …)

namespace unit {  // MoveLeft/MoveRight/HomeKey/EndKey/Delete
constexpr long Character = 1;
constexpr long Word = 2;
constexpr long Sentence = 3;
constexpr long Paragraph = 4;
constexpr long Line = 5;
constexpr long Story = 6;
}  // namespace unit

namespace movement {  // Extend
constexpr long Move = 0;
constexpr long Extend = 1;
}  // namespace movement

namespace replace {  // Find.Execute Replace
constexpr long None = 0;
constexpr long One = 1;
constexpr long All = 2;
}  // namespace replace

namespace wrap {  // Find.Wrap
constexpr long Stop = 0;
constexpr long Continue = 1;
constexpr long Ask = 2;
}  // namespace wrap

namespace brk {  // Selection.InsertBreak Type
constexpr long SectionNextPage = 2;
constexpr long SectionContinuous = 3;
constexpr long SectionEvenPage = 4;
constexpr long SectionOddPage = 5;
constexpr long Line = 6;
constexpr long Page = 7;
}  // namespace brk

namespace protection {  // Document.ProtectionType, Protect Type
constexpr long None = -1;
constexpr long AllowOnlyRevisions = 0;
constexpr long AllowOnlyComments = 1;
constexpr long AllowOnlyFormFields = 2;
constexpr long AllowOnlyReading = 3;
}  // namespace protection

namespace headerfooter {  // HeadersFooters.Item
constexpr long Primary = 1;
constexpr long FirstPage = 2;
constexpr long EvenPages = 3;
}  // namespace headerfooter

namespace seek {  // View.SeekView
constexpr long MainDocument = 0;
constexpr long PrimaryHeader = 1;
constexpr long FirstPageHeader = 2;
constexpr long EvenPagesHeader = 3;
constexpr long PrimaryFooter = 4;
constexpr long FirstPageFooter = 5;
constexpr long EvenPagesFooter = 6;
constexpr long Footnotes = 7;
constexpr long Endnotes = 8;
constexpr long CurrentPageHeader = 9;
constexpr long CurrentPageFooter = 10;
}  // namespace seek

namespace view {  // View.Type
constexpr long Normal = 1;
constexpr long Outline = 2;
constexpr long Print = 3;
constexpr long PrintPreview = 4;
constexpr long Web = 6;
}  // namespace view

namespace align {  // ParagraphFormat.Alignment
constexpr long Left = 0;
constexpr long Center = 1;
constexpr long Right = 2;
constexpr long Justify = 3;
constexpr long Distribute = 4;
}  // namespace align

namespace pagenumber {  // PageNumbers.Add PageNumberAlignment
constexpr long Left = 0;
constexpr long Center = 1;
constexpr long Right = 2;
constexpr long Inside = 3;
constexpr long Outside = 4;
}  // namespace pagenumber

namespace linespacing {  // ParagraphFormat.LineSpacingRule
constexpr long Single = 0;
constexpr long OnePtFive = 1;
constexpr long Double = 2;
constexpr long AtLeast = 3;
constexpr long Exactly = 4;
constexpr long Multiple = 5;
}  // namespace linespacing

namespace border {  // Borders.Item
constexpr long Top = -1;
constexpr long Left = -2;
constexpr long Bottom = -3;
constexpr long Right = -4;
}  // namespace border

namespace linestyle {  // Border.LineStyle
constexpr long None = 0;
constexpr long Single = 1;
}  // namespace linestyle

namespace style {  // Styles.Item by built-in identity, whatever the style is called locally
constexpr long Normal = -1;
constexpr long Header = -32;
constexpr long Footer = -33;
}  // namespace style

namespace orientation {  // PageSetup.Orientation
constexpr long Portrait = 0;
constexpr long Landscape = 1;
}  // namespace orientation

namespace gutter {  // PageSetup.GutterPos
constexpr long Left = 0;
constexpr long Top = 1;
constexpr long Right = 2;
}  // namespace gutter

namespace format {  // SaveAs FileFormat, Documents.Open Format
constexpr long Document97 = 0;
constexpr long Template97 = 1;
constexpr long Text = 2;
constexpr long Rtf = 6;
constexpr long Html = 8;
constexpr long WebArchive = 9;
constexpr long Xml = 11;
constexpr long XmlDocument = 12;              // .docx
constexpr long XmlDocumentMacroEnabled = 13;  // .docm
constexpr long DocumentDefault = 16;
}  // namespace format

namespace exportformat {  // Document.ExportAsFixedFormat ExportFormat
constexpr long Pdf = 17;
}  // namespace exportformat

namespace savechanges {  // Close / Quit SaveChanges
constexpr long DoNotSave = 0;
constexpr long Save = -1;
constexpr long Prompt = -2;
}  // namespace savechanges

namespace alerts {  // Application.DisplayAlerts
constexpr long None = 0;
constexpr long MessageBox = -2;
constexpr long All = -1;
}  // namespace alerts

namespace texture {  // FillFormat.PresetTextured MsoPresetTexture
constexpr long Papyrus = 1;
constexpr long Canvas = 2;
constexpr long Denim = 3;
constexpr long WovenMat = 4;
constexpr long WaterDroplets = 5;
constexpr long PaperBag = 6;
constexpr long FishFossil = 7;
constexpr long Sand = 8;
constexpr long GreenMarble = 9;
constexpr long WhiteMarble = 10;
constexpr long BrownMarble = 11;
constexpr long Granite = 12;
constexpr long Newsprint = 13;
constexpr long RecycledPaper = 14;
constexpr long Parchment = 15;
constexpr long Stationery = 16;
constexpr long BlueTissuePaper = 17;
constexpr long PinkTissuePaper = 18;
constexpr long PurpleMesh = 19;
constexpr long Bouquet = 20;
constexpr long Cork = 21;
constexpr long Walnut = 22;
constexpr long Oak = 23;
constexpr long MediumWood = 24;
}  // namespace texture

namespace doctype {  // Document.Type
constexpr long Document = 0;
constexpr long Template = 1;
}  // namespace doctype

namespace tcsc {  // Range.TCSCConverter WdTCSCConverterDirection
constexpr long SimplifiedToTraditional = 0;
constexpr long TraditionalToSimplified = 1;
constexpr long Auto = 2;
}  // namespace tcsc

namespace shape {  // Shape.Type
constexpr long AutoShape = 1;
constexpr long Freeform = 5;
constexpr long Picture = 13;
constexpr long TextEffect = 15;
constexpr long TextBox = 17;
}  // namespace shape

namespace textorientation {  // Shapes.AddTextbox Orientation
constexpr long Horizontal = 1;
}  // namespace textorientation

namespace relh {  // Shape.RelativeHorizontalPosition
constexpr long Margin = 0;
constexpr long Page = 1;
constexpr long Column = 2;
constexpr long Character = 3;
}  // namespace relh

namespace relv {  // Shape.RelativeVerticalPosition
constexpr long Margin = 0;
constexpr long Page = 1;
constexpr long Paragraph = 2;
constexpr long Line = 3;
}  // namespace relv

namespace wraptype {  // WrapFormat.Type
constexpr long Square = 0;
constexpr long Tight = 1;
constexpr long Through = 2;
constexpr long None = 3;
constexpr long TopBottom = 4;
constexpr long Behind = 5;
constexpr long Inline = 7;
}  // namespace wraptype

namespace hyperlinktype {  // Hyperlink.Type: what the link sits on
constexpr long Range = 0;
constexpr long Shape = 1;
constexpr long InlineShape = 2;
}  // namespace hyperlinktype

namespace zorder {  // Shape.ZOrder
constexpr long BringToFront = 0;
constexpr long SendToBack = 1;
constexpr long BringForward = 2;
constexpr long SendBackward = 3;
constexpr long BringInFrontOfText = 4;
constexpr long SendBehindText = 5;
}  // namespace zorder

namespace underline {  // Font.Underline
constexpr long None = 0;
constexpr long Single = 1;
}  // namespace underline

namespace fieldtype {  // Field.Type
constexpr long Empty = -1;
constexpr long Page = 33;
constexpr long Hyperlink = 88;
constexpr long Date = 31;
}  // namespace fieldtype

namespace property {  // DocumentProperties.Add Type
constexpr long Number = 1;
constexpr long Boolean = 2;
constexpr long Date = 3;
constexpr long String = 4;
constexpr long Float = 5;
}  // namespace property

namespace dialog {  // Application.Dialogs
constexpr long SaveOptions = 209;
}  // namespace dialog

namespace shapepos {  // Shape.Left, Shape.Top
constexpr float Center = -999995.0f;
}  // namespace shapepos

namespace wrapside {  // WrapFormat.Side
constexpr long Both = 0;
constexpr long Left = 1;
constexpr long Right = 2;
constexpr long Largest = 3;
}  // namespace wrapside

}  // namespace word
