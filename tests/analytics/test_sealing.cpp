// Sealed payloads: the exact plaintext form, the cipher against published vectors and an
// independent reader (Python's cryptography), and every failure path with its console line.
#include <QtTest>

#include "json_text.h"
#include "support/core/console_capture.h"
#include "support/core/deployment.h"
#include "support/core/programs.h"
#include "user_services/encryption.h"

using nlohmann::ordered_json;
using namespace test_support;

namespace {

// Start of the console line decrypt_data prints for each opening failure; decrypt_lines counts
// only lines that begin with it.
const QString kLinePrefix = QStringLiteral("Ошибка при расшифровке: ");

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Seals raw plaintext bytes under the test key the way encrypt_data lays them out.
QString seal_raw(const QByteArray& plaintext) {
    // A fixed nonce keeps the layout reproducible: 12 nonce bytes, 16 tag bytes, then the
    // ciphertext, all in base64. Rows can then seal plaintext that encrypt_data would never
    // produce.
    const QByteArray nonce = hex("000102030405060708090a0b");
    const SealedParts parts = aes_256_gcm_seal(test_key_bytes(), nonce, plaintext);
    return QString::fromLatin1((nonce + parts.tag + parts.ciphertext).toBase64());
}

int decrypt_lines(const QStringList& lines) {
    int count = 0;
    for (const QString& line : lines)
        count += line.startsWith(kLinePrefix) ? 1 : 0;
    return count;
}

} // namespace

class TestSealing : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so a key changed by one test cannot reach the
    // next.
    void init() { apply_settings({test_payload_key(), {}, {}, {}, {}}); }

    // The line form escapes everything outside ASCII and separates with ", " and ": "; the file
    // form keeps UTF-8, uses CRLF and a two-space indent, and keeps empty containers as {} or [].
    void one_line_and_file_forms_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty map") << "{}" << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("order kept")
            << "{\"z\": 1, \"a\": [1, 2.5, null], \"m\": {}}"
            << QByteArray("{\"z\": 1, \"a\": [1, 2.5, null], \"m\": {}}")
            << QByteArray("{\r\n  \"z\": 1,\r\n  \"a\": [\r\n    1,\r\n    2.5,\r\n"
                          "    null\r\n  ],\r\n  \"m\": {}\r\n}");
        QTest::newRow("cyrillic")
            << "{\"user_id\": \"Привет\"}"
            << QByteArray("{\"user_id\": \"\\u041f\\u0440\\u0438\\u0432\\u0435\\u0442\"}")
            << QByteArray("{\r\n  \"user_id\": \"Привет\"\r\n}");
        // A character beyond the BMP becomes a surrogate pair in the line form.
        QTest::newRow("beyond BMP")
            << "[\"😀\"]" << QByteArray("[\"\\ud83d\\ude00\"]") << QByteArray("[\r\n  \"😀\"\r\n]");
        // DEL (0x7f) is escaped in the line form but written raw in the file form; the slash is
        // never escaped.
        QTest::newRow("escapes") << "[\"a\\\"b\\\\c\\n\\t\\u0001\\u007f/\"]"
                                 << QByteArray("[\"a\\\"b\\\\c\\n\\t\\u0001\\u007f/\"]")
                                 << QByteArray("[\r\n  \"a\\\"b\\\\c\\n\\t\\u0001\x7f/\"\r\n]");
        QTest::newRow("scalars")
            << "[true, false, -3, 1e+16, []]" << QByteArray("[true, false, -3, 1e+16, []]")
            << QByteArray("[\r\n  true,\r\n  false,\r\n  -3,\r\n  1e+16,\r\n  []\r\n]");
    }
    void one_line_and_file_forms() {
        QFETCH(QString, json);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, file);
        const ordered_json value = ordered_json::parse(json.toStdString());
        QCOMPARE(QByteArray::fromStdString(to_json_line(value)), line);
        QCOMPARE(QByteArray::fromStdString(to_json_file_text(value)), file);

        // The server's reader and writer agree byte for byte.
        bool ok = false;
        QString error;
        // Python's default dumps must give the line form, and indent=2 without ASCII escaping,
        // with CRLF, the file form; a NUL separates the two outputs.
        const QByteArray python = run_python(
            "import json,sys\n"
            "v=json.loads(sys.argv[1])\n"
            "sys.stdout.buffer.write(json.dumps(v).encode()+b'\\0'+"
            "json.dumps(v,indent=2,ensure_ascii=False).replace('\\n','\\r\\n').encode())\n",
            {json}, &ok, &error);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(python, line + '\0' + file);
    }

    // Nesting up to the bound reads and writes; one level more is no JSON for the reader and
    // an error for the writers. A NUL is never part of JSON text.
    void nesting_and_nul_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // lists(2) gives "[[]]".
        const auto lists = [](int levels) {
            return QByteArray(levels, '[') + QByteArray(levels, ']');
        };
        // members(2) gives {"a": {"a": 1}}.
        const auto members = [](int levels) {
            QByteArray text;
            for (int i = 0; i < levels; ++i)
                text += "{\"a\": ";
            return text + "1" + QByteArray(levels, '}');
        };
        QTest::newRow("lists at the bound") << lists(JSON_NESTING_LIMIT) << true;
        QTest::newRow("lists past the bound") << lists(JSON_NESTING_LIMIT + 1) << false;
        QTest::newRow("objects at the bound") << members(JSON_NESTING_LIMIT) << true;
        QTest::newRow("objects past the bound") << members(JSON_NESTING_LIMIT + 1) << false;
        QTest::newRow("20000 open lists as a member")
            << "{\"user_id\": " + QByteArray(20000, '[') << false;
        // The text after a NUL is not ignored: the whole input is rejected rather than cut at the
        // NUL.
        QTest::newRow("NUL after the value")
            << QByteArrayLiteral("{\"x\": 1}\0{\"user_id\": \"after-nul\"}") << false;
        QTest::newRow("NUL inside a text") << QByteArrayLiteral("[\"a\0b\"]") << false;
        QTest::newRow("NUL written as an escape") << QByteArray("[\"a\\u0000b\"]") << true;
    }
    void nesting_and_nul() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        // The explicit size lets the bytes after an embedded NUL reach the parser.
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const std::optional<ordered_json> value = parse_json_text(view);
        QCOMPARE(value.has_value(), valid);
        if (valid)
            QCOMPARE(parse_json_text(to_json_file_text(*value)), value);
    }

    void writers_refuse_deeper_values_than_the_reader_takes() {
        ordered_json value = 1;
        // Odd levels add an array and even levels an object, so both kinds of nesting count toward
        // the same bound.
        for (int level = 1; level <= JSON_NESTING_LIMIT; ++level)
            value = level % 2 ? ordered_json::array({value}) : ordered_json{{"a", value}};
        QCOMPARE(parse_json_text(to_json_line(value)), std::optional<ordered_json>(value));
        QCOMPARE(parse_json_text(to_json_file_text(value)), std::optional<ordered_json>(value));
        value = ordered_json::array({value});
        QVERIFY_THROWS_EXCEPTION(JsonTextError, to_json_line(value));
        QVERIFY_THROWS_EXCEPTION(JsonTextError, to_json_file_text(value));
        // encrypt_data reports the writer's refusal as SealingError.
        QVERIFY_THROWS_EXCEPTION(SealingError, encrypt_data(value));
    }

    void values_json_cannot_carry_are_refused() {
        // NaN, a lone invalid UTF-8 byte and infinity have no JSON text.
        QVERIFY_THROWS_EXCEPTION(JsonTextError, to_json_line(ordered_json(std::nan(""))));
        QVERIFY_THROWS_EXCEPTION(JsonTextError, to_json_file_text(ordered_json("\xff")));
        QVERIFY_THROWS_EXCEPTION(
            SealingError,
            encrypt_data(ordered_json{{"x", std::numeric_limits<double>::infinity()}}));
    }

    // The AES-256 test cases 13 to 15 published with GCM by McGrew and Viega.
    void published_test_vectors_data() {
        // A 32-byte key and a 12-byte nonce, the sizes the sealing layout uses.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("plaintext");
        QTest::addColumn<QByteArray>("ciphertext");
        QTest::addColumn<QByteArray>("tag");
        const QByteArray zero_key(32, '\0');
        const QByteArray zero_nonce(12, '\0');
        QTest::newRow("case 13") << zero_key << zero_nonce << QByteArray() << QByteArray()
                                 << hex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("case 14") << zero_key << zero_nonce << QByteArray(16, '\0')
                                 << hex("cea7403d4d606b6e074ec5d3baf39d18")
                                 << hex("d0d1c8a799996bf0265b98b5d48ab919");
        QTest::newRow("case 15")
            << hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308")
            << hex("cafebabefacedbaddecaf888")
            << hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                   "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255")
            << hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                   "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad")
            << hex("b094dac5d93471bdec1a502270e3cc6c");
    }
    void published_test_vectors() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, plaintext);
        QFETCH(QByteArray, ciphertext);
        QFETCH(QByteArray, tag);
        const SealedParts parts = aes_256_gcm_seal(key, nonce, plaintext);
        QCOMPARE(parts.ciphertext.toHex(), ciphertext.toHex());
        QCOMPARE(parts.tag.toHex(), tag.toHex());
        QCOMPARE(aes_256_gcm_open(key, nonce, ciphertext, tag),
                 std::optional<QByteArray>(plaintext));
        QByteArray bad_tag = tag;
        // Flipping one bit of the tag makes opening return nullopt instead of throwing.
        bad_tag[0] = static_cast<char>(bad_tag[0] ^ 1);
        QCOMPARE(aes_256_gcm_open(key, nonce, ciphertext, bad_tag), std::nullopt);
    }

    void independent_reader_opens_ours_and_we_open_theirs() {
        const ordered_json value = {
            {"client_id", "abc"}, {"user_id", "Привет"}, {"events", {{{"name", "app_opened"}}}}};
        const QString sealed = encrypt_data(value);
        // The length is the base64 of the line plus 28 bytes of nonce and tag, rounded up to
        // groups of three: a 70-byte line gives 98 bytes and 4 * ((98 + 2) / 3) = 132 characters.
        QCOMPARE(sealed.size(), 4 * ((static_cast<int>(to_json_line(value).size()) + 28 + 2) / 3));
        bool ok = false;
        QString error;
        // The library expects the tag after the ciphertext, so the script reorders our nonce, tag
        // and ciphertext layout both when opening and when sealing its reply with a fixed nonce.
        const QString script =
            "import base64,json,sys\n"
            "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
            "key=bytes.fromhex(base64.b64decode(sys.argv[1]).decode())\n"
            "blob=base64.b64decode(sys.argv[2])\n"
            "plain=AESGCM(key).decrypt(blob[:12], blob[28:]+blob[12:28], None)\n"
            "reply=json.dumps(json.dumps({'ip':'127.0.0.1','echo':json.loads(plain)}))\n"
            "nonce=b'\\x07'*12\n"
            "sealed=AESGCM(key).encrypt(nonce, reply.encode(), None)\n"
            "sys.stdout.write(plain.decode()+'\\n'+base64.b64encode(nonce+sealed[-16:]+sealed[:-16]"
            ").decode())\n";
        const QList<QByteArray> output =
            run_python(script, {test_payload_key(), sealed}, &ok, &error).split('\n');
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(output.size(), 2);
        // The plaintext is the one-line ASCII form.
        QCOMPARE(output[0], QByteArray::fromStdString(to_json_line(value)));
        // The non-ASCII user id travels as escapes, never as raw UTF-8.
        QVERIFY(output[0].contains("\"\\u041f\\u0440\\u0438\\u0432\\u0435\\u0442\""));

        const std::optional<ordered_json> reply = decrypt_data(QString::fromLatin1(output[1]));
        // The reply opens to a string, which holds the JSON text of the object.
        QVERIFY(reply && reply->is_string());
        const ordered_json inner = ordered_json::parse(reply->get<std::string>());
        QCOMPARE(inner["echo"], value);
        QCOMPARE(inner["ip"], ordered_json("127.0.0.1"));
    }

    void sealing_twice_differs_and_both_open() {
        const QString first = encrypt_data(ordered_json::object());
        const QString second = encrypt_data(ordered_json::object());
        // An empty object is 2 bytes of plaintext plus 28, 30 bytes, which is 40 base64
        // characters.
        QCOMPARE(first.size(), 40);
        QVERIFY(first != second);
        QCOMPARE(decrypt_data(first), std::optional<ordered_json>(ordered_json::object()));
        QCOMPARE(decrypt_data(second.toLatin1()),
                 std::optional<ordered_json>(ordered_json::object()));
    }

    void opening_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        // lines is how many failure lines opening must print.
        QTest::addColumn<QString>("value"); // JSON of the expected value when it opens
        QTest::addColumn<int>("lines");

        const QString sealed = encrypt_data({{"ip", "10.0.0.1"}});
        QTest::newRow("bare") << sealed << true << "{\"ip\": \"10.0.0.1\"}" << 0;
        // Surrounding quotes are stripped before decoding.
        QTest::newRow("in quotes") << "\"" + sealed + "\"" << true << "{\"ip\": \"10.0.0.1\"}" << 0;
        QString broken = sealed;
        // Inserting at the higher position first keeps the lower position where it was meant; the
        // blanks and line breaks are skipped when decoding.
        broken.insert(30, "\r\n").insert(10, " \n");
        QTest::newRow("broken into lines") << broken << true << "{\"ip\": \"10.0.0.1\"}" << 0;
        // false, 0 and an empty string must open as values, kept apart from failure.
        QTest::newRow("false") << encrypt_data(false) << true << "false" << 0;
        QTest::newRow("zero") << encrypt_data(0) << true << "0" << 0;
        QTest::newRow("empty text") << encrypt_data("") << true << "\"\"" << 0;
        // null does not count as opened, yet prints no failure line.
        QTest::newRow("null") << encrypt_data(nullptr) << false << "" << 0;

        // One changed character in the nonce, the tag and the ciphertext.
        for (const int position : {2, 20, 45}) {
            QString changed = sealed;
            changed[position] =
                changed[position] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
            QTest::addRow("changed at %d", position) << changed << false << "" << 1;
        }
        // The key is restored before the rows run, so only this text is sealed under the other
        // key.
        const QString other_key_sealed = [] {
            apply_settings({test_payload_key(1), {}, {}, {}, {}});
            const QString text = encrypt_data(ordered_json::object());
            apply_settings({test_payload_key(), {}, {}, {}, {}});
            return text;
        }();
        QTest::newRow("another key") << other_key_sealed << false << "" << 1;
        // Both are shorter than the 28 bytes of nonce and tag, so opening fails with a line rather
        // than throwing.
        QTest::newRow("one byte") << QString("AA==") << false << "" << 1;
        QTest::newRow("27 bytes") << QString::fromLatin1(QByteArray(27, 'x').toBase64()) << false
                                  << "" << 1;
        // The seal itself is authentic; it is the plaintext that the reader refuses, so each row
        // prints one line.
        QTest::newRow("plaintext not UTF-8") << seal_raw("\"\xc3\x28\"") << false << "" << 1;
        QTest::newRow("plaintext not JSON") << seal_raw("{not json") << false << "" << 1;
        QTest::newRow("plaintext with BOM") << seal_raw("\xEF\xBB\xBF{}") << false << "" << 1;
        QTest::newRow("plaintext with a NUL and more text")
            << seal_raw(QByteArrayLiteral("{\"ip\": \"1\"}\0{\"ip\": \"2\"}")) << false << "" << 1;
        QTest::newRow("plaintext nested past the bound")
            << seal_raw(QByteArray(JSON_NESTING_LIMIT + 1, '[') +
                        QByteArray(JSON_NESTING_LIMIT + 1, ']'))
            << false << "" << 1;
    }
    void opening() {
        QFETCH(QString, text);
        QFETCH(bool, opens);
        QFETCH(QString, value);
        QFETCH(int, lines);
        std::optional<ordered_json> result;
        StdoutCapture capture;
        result = decrypt_data(text);
        const QStringList written = capture.lines();
        QCOMPARE(result.has_value(), opens);
        if (opens)
            QCOMPARE(QString::fromStdString(to_json_line(*result)), value);
        QCOMPARE(decrypt_lines(written), lines);
    }

    // These inputs are not base64 the reader can take: they throw SealingError to the caller and
    // print nothing.
    void errors_for_the_caller_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no base64 characters") << QString("\"!!\"");
        QTest::newRow("outside ASCII") << encrypt_data(1) + QString::fromUtf8("й");
        // Five characters leave one character over, which makes no whole byte.
        QTest::newRow("single extra character") << QString("QUFBQQ==").left(5);
        QTest::newRow("missing padding") << QString("QUFBQUE");
    }
    void errors_for_the_caller() {
        QFETCH(QString, text);
        StdoutCapture capture;
        QVERIFY_THROWS_EXCEPTION(SealingError, decrypt_data(text));
        QCOMPARE(decrypt_lines(capture.lines()), 0);
    }

    void without_a_usable_key_nothing_is_sealed_or_opened_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("none") << QString();
        // The key is base64 of hex text: 64 characters that are not hex, or 32 hex characters that
        // give only 16 bytes where 32 are needed.
        QTest::newRow("not hexadecimal") << QString::fromLatin1(QByteArray(64, 'z').toBase64());
        QTest::newRow("16 bytes") << QString::fromLatin1(QByteArray(32, 'a').toBase64());
    }
    void without_a_usable_key_nothing_is_sealed_or_opened() {
        // Sealed under the good key before the row's key is applied, so the failure to open comes
        // from the key alone.
        const QString sealed = encrypt_data(ordered_json::object());
        QFETCH(QString, key);
        apply_settings({key, {}, {}, {}, {}});
        QVERIFY_THROWS_EXCEPTION(SealingError, encrypt_data(ordered_json::object()));
        QVERIFY_THROWS_EXCEPTION(SealingError, decrypt_data(sealed));
    }
};

QTEST_GUILESS_MAIN(TestSealing)
#include "test_sealing.moc"
