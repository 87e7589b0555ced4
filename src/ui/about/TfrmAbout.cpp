#include "ui/about/TfrmAbout.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include "Version.h"
#include "ui/controls/TDDLinkLabel.h"

namespace velmo {

namespace {

constexpr TColor kNavy = 0x00800000;  // 0x00BBGGRR
constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;

// The product logo: a rounded tile with a note beside the name.
QPixmap DrawLogo() {
    QPixmap logo(91, 35);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.setBrush(Qt::NoBrush);
    p.drawPath(beam);
    QFont font("Tahoma");
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x24, 0x3B, 0x5C));
    p.drawText(QRectF(36, 0, 55, 35), Qt::AlignVCenter | Qt::AlignLeft, "Velmo");
    return logo;
}

void StyleSkinField(QLabel* label) {
    QFont font("Tahoma");
    font.setPixelSize(11);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    label->setPalette(pal);
}

TDDLinkLabel* AddLink(QWidget* parent, const std::string& text, const std::string& url, int x,
                      int y) {
    auto* link = new TDDLinkLabel(parent);
    link->setText(QString::fromStdString(text));
    link->SetURL(url);
    link->SetNormalColor(kBlue);
    link->SetActiveColor(kRed);
    link->adjustSize();
    link->move(x, y);
    return link;
}

// A mail address opens the mail program; anything with a scheme opens as it is.
std::string MailTarget(const std::string& email) {
    if (email.empty() || email.find(':') != std::string::npos)
        return email;
    return "mailto:" + email;
}

}  // namespace

std::string TfrmAbout::VersionText(const std::string& version) {
    return "版本 v" + version;
}

TfrmAbout::TfrmAbout(const std::string& skinXml, const std::string& homePage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      info_(ReadSkinInfo(skinXml)) {
    setWindowTitle("关于 Velmo");
    setFixedSize(444, 304);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    img_Logo = new QLabel(this);
    img_Logo->setPixmap(DrawLogo());
    img_Logo->setGeometry(16, 16, 91, 35);

    Label3 = AddLabel(this, QString::fromStdString(VersionText(VELMO_VERSION)), 128, 37);
    QFont bold("Tahoma");
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->adjustSize();

    DDLinkLabel2 = AddLink(this, "Velmo官方网站", homePage, 286, 37);

    auto* grp_skin = new QGroupBox("皮肤信息", this);
    grp_skin->setGeometry(16, 72, 417, 169);
    AddLabel(grp_skin, "名称：", 16, 24);
    AddLabel(grp_skin, "版本：", 248, 24);
    AddLabel(grp_skin, "作者：", 16, 43);
    AddLabel(grp_skin, "EMAIL：", 10, 61);
    AddLabel(grp_skin, "主页：", 16, 80);
    AddLabel(grp_skin, "备注：", 16, 104);
    lbl_skName = AddLabel(grp_skin, {}, 56, 24);
    lbl_skversion = AddLabel(grp_skin, {}, 288, 24);
    lbl_skauthor = AddLabel(grp_skin, {}, 56, 43);
    lnklbl_skemail = AddLink(grp_skin, {}, {}, 56, 61);
    lnklbl_skhomepage = AddLink(grp_skin, {}, {}, 56, 80);
    lbl_skcomment = AddLabel(grp_skin, {}, 56, 104);
    lbl_skcomment->setWordWrap(true);
    lbl_skcomment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_skcomment->setGeometry(56, 104, 337, 57);
    for (QLabel* field : {lbl_skName, lbl_skversion, lbl_skauthor, lbl_skcomment})
        StyleSkinField(field);
    FillSkinFields();

    auto* Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(80, 251, 353, 9);
    DDLinkLabel1 = AddLink(this, "Velmo 开发组", homePage, 5, 250);

    Button1 = new QPushButton("确定(&O)", this);
    Button1->setGeometry(358, 272, 75, 21);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* TfrmAbout::AddLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

void TfrmAbout::FillSkinFields() {
    lbl_skName->setText(QString::fromStdString(info_.name));
    lbl_skversion->setText(QString::fromStdString(info_.version));
    lbl_skauthor->setText(QString::fromStdString(info_.author));
    lbl_skcomment->setText(QString::fromStdString(info_.comment));
    lnklbl_skemail->setText(QString::fromStdString(info_.email));
    lnklbl_skemail->SetURL(MailTarget(info_.email));
    lnklbl_skhomepage->setText(QString::fromStdString(info_.homepage));
    lnklbl_skhomepage->SetURL(info_.homepage);
    for (QLabel* l : {lbl_skName, lbl_skversion, lbl_skauthor, static_cast<QLabel*>(lnklbl_skemail),
                      static_cast<QLabel*>(lnklbl_skhomepage)})
        l->adjustSize();
}

}  // namespace velmo
