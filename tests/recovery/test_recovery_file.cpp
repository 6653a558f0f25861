// The recovery copy's bytes: what is written comes back as it was, and a copy cut short,
// lengthened or holding a card the program would not open is refused as a whole.
#include "address/core/RecoveryCopy.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"

#include <gtest/gtest.h>

namespace {

// A default document with its card size computed and one text in slot 3 whose words hold non-ASCII
// letters and an ampersand, encoded as card file bytes.
QByteArray SomeCard()
{
    CardDocument doc;
    doc.ComputeCardSize();
    doc.Obj(3).Kind = KindText;
    doc.Obj(3).Data = QStringLiteral("Grüße & mehr");
    return EncodeCard(doc);
}

// Pending typing for the address at index 2: a non-ASCII value, the logo field with a path holding
// a space and a euro sign, and one label.
PendingAddressEdits SomeTyping()
{
    PendingAddressEdits edits;
    edits.Index = 2;
    edits.Values[1] = QStringLiteral("Jürgen");
    edits.Values[kLogoField] = QStringLiteral("/bilder/logo €.png");
    edits.Labels[0] = QStringLiteral("Anrede");
    return edits;
}

struct CopyCase {
    const char *name;
    bool card;
    bool addresses;
    const char *cardFileName;
};

// Each case sets which parts the copy has; the first leaves the card's file name empty.
const CopyCase kCopies[] = {
    {"card never saved", true, false, ""},
    {"card with its file and address typing", true, true, "/home/anna/Karten/meine Karte.vis"},
    {"address typing alone", false, true, "/tmp/k.vis"},
};

RecoveryCopy Make(const CopyCase &c)
{
    RecoveryCopy copy;
    // A fixed UTC time with a milliseconds part, so the comparison after decoding covers it too.
    copy.Written = QDateTime::fromMSecsSinceEpoch(1765634712345, Qt::UTC);
    copy.CardFileName = QString::fromUtf8(c.cardFileName);
    if (c.card) copy.Card = SomeCard();
    if (c.addresses) copy.Addresses = SomeTyping();
    return copy;
}

TEST(RecoveryFile, WhatIsWrittenComesBackAndEveryCutIsRefused)
{
    for (const CopyCase &c : kCopies) {
        SCOPED_TRACE(c.name);
        const RecoveryCopy written = Make(c);
        const QByteArray bytes = EncodeRecovery(written);
        RecoveryCopy read;
        ASSERT_TRUE(DecodeRecovery(bytes, read));
        EXPECT_EQ(read.Written, written.Written);
        EXPECT_EQ(read.CardFileName, written.CardFileName);
        EXPECT_EQ(read.Card, written.Card);
        EXPECT_EQ(read.Addresses, written.Addresses);

        // Every prefix, from no bytes up to one byte short, must fail to decode.
        for (qsizetype length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(DecodeRecovery(bytes.left(length), read)) << "cut to " << length;
        EXPECT_FALSE(DecodeRecovery(bytes + '\0', read)) << "a byte too many";
    }
}

TEST(RecoveryFile, ACardTheProgramWouldNotOpenMakesTheCopyUnusable)
{
    RecoveryCopy copy = Make(kCopies[1]);
    QByteArray card = *copy.Card;
    // Only the card bytes are spoiled; the copy around them is encoded as usual, yet the whole
    // copy must be refused.
    card[0] = 'X'; // no card file's identification
    copy.Card = card;
    RecoveryCopy read;
    EXPECT_FALSE(DecodeRecovery(EncodeRecovery(copy), read));
}

} // namespace
