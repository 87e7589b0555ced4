/*
 * Builds the about dialog: a top row of drawn logo, version text and site link, a group box of
 * skin fields, a maker link beside a rule, and an OK button. Rows are recorded in fieldLabels_ as
 * they are added. The constructor fills their texts from the parsed skin info and only then runs
 * AlignBaselines, whose padding depends on each text. Last, the size is fixed at the larger of the
 * layout's hint and the design size, and the dialog is centred on the primary screen.
 */
#include "ui/about/TfrmAbout.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Version.h"
#include "ui/controls/TDDLinkLabel.h"

namespace velmo {

namespace {

constexpr TColor kBlue = 0x00FF0000;  // 0x00BBGGRR
constexpr TColor kRed = 0x000000FF;
constexpr int kLogoHeight = 35;
// Where the wordmark starts, clear of the tile drawn from x 1 to 32.
constexpr int kWordmarkLeft = 36;
// The design size; the box grows when its texts need more room.
constexpr int kDesignWidth = 444;
constexpr int kDesignHeight = 304;

// One font for every label and value of the skin fields, so that each pair shares its
// baseline whatever face the font falls back to.
QFont SkinFieldFont() {
    QFont font("Tahoma");
    font.setPixelSize(12);
    return font;
}

void StyleSkinValue(QLabel* label) {
    QPalette pal = label->palette();
    // QLabel draws its text in the WindowText role, so this recolours only the text.
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    label->setPalette(pal);
}

// The skin rows are made with empty text and URL and get both in FillSkinFields.
TDDLinkLabel* NewLink(QWidget* parent, const std::string& text, const std::string& url) {
    auto* link = new TDDLinkLabel(parent);
    link->setText(QString::fromStdString(text));
    link->SetURL(url);
    link->SetNormalColor(kBlue);
    link->SetActiveColor(kRed);
    // The box's own background shows behind the link, in the group box as outside it.
    link->setAutoFillBackground(false);
    return link;
}

// addRow reuses this for value labels and then aligns those left.
QLabel* NewLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(SkinFieldFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

}  // namespace

// Empty labels are measured as "M", so an empty value is padded as if it held Latin text. Rounding
// up counts an ascent of 11.2 as 12.
int TfrmAbout::FirstLineAscent(const QLabel* label) {
    // A line's ascent is that of the tallest face its glyphs come from: Chinese text and
    // Latin text in one font may sit on different baselines at the same top.
    const QString text = label->text().isEmpty() ? QStringLiteral("M") : label->text();
    QTextLayout layout(text, label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the layout does not wrap the text.
    line.setLineWidth(1e6);
    layout.endLayout();
    return static_cast<int>(std::ceil(line.ascent()));
}

void TfrmAbout::AlignBaselines() {
    for (const auto& [caption, value] : fieldLabels_) {
        const int a = FirstLineAscent(caption);
        const int b = FirstLineAscent(value);
        // Both labels of a row are top-aligned, so raising the smaller ascent to the larger gives
        // them one baseline: ascents 12 and 14 give the caption a top margin of 2 and the value 0.
        caption->setContentsMargins(0, std::max(a, b) - a, 0, 0);
        value->setContentsMargins(0, std::max(a, b) - b, 0, 0);
    }
}

QPixmap TfrmAbout::Logo(const QString& family) {
    QFont font(family);
    font.setPixelSize(17);
    font.setBold(true);
    // The picture is as wide as the wordmark in the face the font resolves to, so no
    // fallback face clips it.
    const QString wordmark = "Velmo";
    const QRectF ink = QFontMetricsF(font).boundingRect(wordmark);
    // With ink right 51.6 and advance 50.3 this is 36 + 52 + 2 = 90, which the floor raises to 91.
    const int width = kWordmarkLeft +
                      static_cast<int>(std::ceil(
                          std::max(ink.right(), QFontMetricsF(font).horizontalAdvance(wordmark)))) +
                      2;
    QPixmap logo(std::max(91, width), kLogoHeight);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs down the tile's own span, y 2 to 33.
    QLinearGradient tile(0, 2, 0, 33);
    tile.setColorAt(0, QColor(0x4A, 0x94, 0xF5));
    tile.setColorAt(1, QColor(0x2F, 0x6F, 0xD6));
    p.setBrush(tile);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 2, 31, 31), 7, 7);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8, 20, 8, 7));
    p.drawEllipse(QRectF(18, 17, 8, 7));
    QPainterPath beam;
    beam.moveTo(14.5, 23);
    beam.lineTo(14.5, 9);
    beam.lineTo(25.5, 6);
    beam.lineTo(25.5, 20);
    p.setPen(QPen(Qt::white, 2));
    // Without a brush the open beam is only stroked; a brush would fill it as if closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(beam);
    p.setFont(font);
    p.setPen(QColor(0x24, 0x3B, 0x5C));
    // Centred on the tile by the font's own ascent and descent.
    const QFontMetricsF m(font);
    // Ascent 17 and descent 4 give (35 + 17 - 4) / 2 = 24: the text spans y 7 to 28, centred on
    // 17.5 like the picture.
    const double baseline = (kLogoHeight + m.ascent() - m.descent()) / 2.0;
    p.drawText(QPointF(kWordmarkLeft, baseline), wordmark);
    return logo;
}

std::string TfrmAbout::VersionText(const std::string& version) {
    return "版本 v" + version;
}

TfrmAbout::TfrmAbout(const std::string& skinXml, const std::string& homePage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      info_(ReadSkinInfo(skinXml)) {
    setWindowTitle("关于 Velmo");

    img_Logo = new QLabel(this);
    img_Logo->setPixmap(Logo("Tahoma"));
    Label3 = new QLabel(QString::fromStdString(VersionText(VELMO_VERSION)), this);
    QFont bold("Tahoma");
    bold.setPixelSize(12);
    bold.setBold(true);
    Label3->setFont(bold);
    DDLinkLabel2 = NewLink(this, "Velmo官方网站", homePage);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(img_Logo, 0, Qt::AlignVCenter);
    // Version text and link sit on the row's bottom while the logo stays centred; the stretch
    // pushes the link right.
    top->addWidget(Label3, 0, Qt::AlignBottom);
    top->addStretch(1);
    top->addWidget(DDLinkLabel2, 0, Qt::AlignBottom);

    auto* grp_skin = new QGroupBox("皮肤信息", this);
    lbl_skName = NewLabel(grp_skin, {});
    lbl_skversion = NewLabel(grp_skin, {});
    lbl_skauthor = NewLabel(grp_skin, {});
    lbl_skcomment = NewLabel(grp_skin, {});
    lnklbl_skemail = NewLink(grp_skin, {}, {});
    lnklbl_skhomepage = NewLink(grp_skin, {}, {});
    auto* grid = new QGridLayout(grp_skin);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // Caption in `column`, value in the next spanning `span` of four columns: row 0 holds two
    // pairs, later rows one value across columns 1 to 3. Pairs enter fieldLabels_ in call order.
    auto addRow = [&](int row, const char* caption, QLabel* value, int column = 0, int span = 3) {
        QLabel* label = NewLabel(grp_skin, QString::fromUtf8(caption));
        grid->addWidget(label, row, column);
        // Captions and values share a font, so their ascents differ only by fallback face.
        value->setFont(SkinFieldFont());
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, column + 1, 1, span);
        fieldLabels_.push_back({label, value});
    };
    addRow(0, "名称：", lbl_skName, 0, 1);
    addRow(0, "版本：", lbl_skversion, 2, 1);
    addRow(1, "作者：", lbl_skauthor);
    addRow(2, "EMAIL：", lnklbl_skemail);
    addRow(3, "主页：", lnklbl_skhomepage);
    addRow(4, "备注：", lbl_skcomment);
    for (QLabel* value : {lbl_skName, lbl_skversion, lbl_skauthor, lbl_skcomment})
        StyleSkinValue(value);
    lbl_skcomment->setWordWrap(true);
    // Room for three lines of comment before the box grows.
    lbl_skcomment->setMinimumHeight(3 * QFontMetrics(SkinFieldFont()).lineSpacing());
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    FillSkinFields();
    // After FillSkinFields, because the ascents depend on the texts.
    AlignBaselines();

    auto* Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    DDLinkLabel1 = NewLink(this, "Velmo 开发组", homePage);
    auto* maker = new QHBoxLayout;
    maker->addWidget(DDLinkLabel1);
    maker->addWidget(Bevel1, 1);

    Button1 = new QPushButton("确定(&O)", this);
    Button1->setMinimumSize(75, 21);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 12, 11, 11);
    page->setSpacing(6);
    page->addLayout(top);
    page->addWidget(grp_skin, 1);
    page->addLayout(maker);
    page->addLayout(buttons);

    // The design size, or more when the texts in the faces found need it; fixed.
    const QSize needed = sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight));
    setFixedSize(needed);
    // Without a primary screen the dialog stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Copies each info_ field into its label; SkinLinkTarget gets true for the mail address and false
// for the home page.
void TfrmAbout::FillSkinFields() {
    lbl_skName->setText(QString::fromStdString(info_.name));
    lbl_skversion->setText(QString::fromStdString(info_.version));
    lbl_skauthor->setText(QString::fromStdString(info_.author));
    lbl_skcomment->setText(QString::fromStdString(info_.comment));
    lnklbl_skemail->setText(QString::fromStdString(info_.email));
    lnklbl_skemail->SetURL(SkinLinkTarget(info_.email, true));
    lnklbl_skhomepage->setText(QString::fromStdString(info_.homepage));
    lnklbl_skhomepage->SetURL(SkinLinkTarget(info_.homepage, false));
}

}  // namespace velmo
