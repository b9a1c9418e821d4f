/*
 * Exercises InstallSettings::load on installation files written into temporary directories,
 * checking the parsed connection and HTTP fields, the error text and the warnings list. Each test
 * writes a file, with write() or by hand, sets its mode or owner, calls load with the path and
 * inspects the returned value. The tests that check passwords first unset VTQ_DB_PASSWORD, so a
 * value in the shell cannot stand in for the file's password. Cases cover the permissions and
 * owners of the file and its folder, invalid numbers, verbatim values, section and key case,
 * comments, line endings, encoding, non-regular files and a missing file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>

#include "core/InstallSettings.h"

namespace {

// Writes text to a fixed file name inside dir, truncating any earlier content, then applies perms
// and returns the path for load. Calling it twice on one dir reuses the same path, which the first
// test relies on to reload the file with new modes.
QString write(const QTemporaryDir& dir, const QByteArray& text, QFileDevice::Permissions perms) {
    const QString path = dir.path() + "/VTQKR7052.ini";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    // The mode is set after writing, so the final permissions are exactly perms whatever mode the
    // file was created with.
    QFile::setPermissions(path, perms);
    return path;
}

// A complete file with a [database] and an [http] section, written by every test that needs one
// plain valid file.
const QByteArray kIni = "[database]\ndriver=QOCI\nhost=//db:1521/ERP\nuser=ROTINA\npassword=s3gr3d0\n"
                        "[http]\ntransfer_timeout_ms=5000\nca_bundle=/etc/ca.pem\n";
// Owner read and write only, that is 0600, the mode the password checks treat as private.
constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Three loads from one path. A private file gives every field. A file that group and others can
// read still gives the user, but the password is empty and the error names chmod 600 without
// quoting the secret. With VTQ_DB_PASSWORD set, a file others can read takes its password from the
// environment.
TEST(InstallSettings, PasswordOnlyFromAPrivateFileOrTheEnvironment) {
    QTemporaryDir dir;
    qunsetenv("VTQ_DB_PASSWORD");

    InstallSettings s = InstallSettings::load(write(dir, kIni, kOwner));
    EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    EXPECT_EQ(s.connection.driver, "QOCI");
    EXPECT_EQ(s.connection.host, "//db:1521/ERP");
    EXPECT_EQ(s.connection.user, "ROTINA");
    EXPECT_EQ(s.connection.password, "s3gr3d0");
    EXPECT_EQ(s.httpTransferTimeoutMs, 5000);
    EXPECT_EQ(s.httpCaBundle, "/etc/ca.pem");

    // Adding read for group and others still honours the rest of the file; only the password is
    // refused.
    s = InstallSettings::load(write(dir, kIni, kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(s.connection.user, "ROTINA");
    EXPECT_TRUE(s.connection.password.isEmpty()) << "a file others can read gives no password";
    EXPECT_TRUE(s.error.contains("chmod 600"));
    EXPECT_FALSE(s.error.contains("s3gr3d0"));

    qputenv("VTQ_DB_PASSWORD", "do-ambiente");
    s = InstallSettings::load(write(dir, kIni, kOwner | QFileDevice::ReadOther));
    EXPECT_EQ(s.connection.password, "do-ambiente");
    // Unset again so the following tests start without it.
    qunsetenv("VTQ_DB_PASSWORD");
}

// Each case writes one key, good or bad, next to a valid password. A bad value leaves the field at
// its default and adds exactly one warning but no error. A good value is taken and adds no
// warning.
TEST(InstallSettings, InvalidNumbersKeepTheirDefaultsAndAreTold) {
    using Get = double (*)(const InstallSettings&);
    // Each getter turns its field into a double, so one table can hold both integer and fractional
    // expectations.
    const Get transfer = [](const InstallSettings& s) { return double(s.httpTransferTimeoutMs); };
    const Get connect = [](const InstallSettings& s) { return double(s.httpConnectTimeoutMs); };
    const Get rate = [](const InstallSettings& s) { return s.httpRequestsPerSecond; };
    const Get dbTimeout = [](const InstallSettings& s) { return double(s.connection.connectTimeoutSeconds); };
    const Get port = [](const InstallSettings& s) { return double(s.connection.port); };
    const Get maxBody = [](const InstallSettings& s) { return double(s.httpMaxBodyMb); };
    const Get espera = [](const InstallSettings& s) { return double(s.integrationWaitMs); };
    // lines holds a section header and one key, expected is the field after load, and told says
    // whether a warning must be given.
    struct C { QByteArray lines; Get get; double expected; bool told; };
    // The refused rows show the defaults: transfer timeout 60000, connect timeout 10000, 10
    // requests per second, database timeout 10, port 0, body limit 64 and wait 3000. A sign, a
    // thousands separator, a unit, an exponent and infinity are all refused. So are values out of
    // range, such as port 70000 or a wait of 600001. A wait of 0 is accepted where the other zeros
    // are not.
    const C cases[] = {
        {"[http]\ntransfer_timeout_ms=60s", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=60,000", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=-1", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=0", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=+5000", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=99999999999", transfer, 60000, true},
        {"[http]\ntransfer_timeout_ms=5000", transfer, 5000, false},
        {"[http]\nconnect_timeout_ms=dez", connect, 10000, true},
        {"[http]\nconnect_timeout_ms=0", connect, 10000, true},
        {"[http]\nconnect_timeout_ms=2500", connect, 2500, false},
        {"[http]\nrequests_per_second=9,5", rate, 10, true},
        {"[http]\nrequests_per_second=0", rate, 10, true},
        {"[http]\nrequests_per_second=-2", rate, 10, true},
        {"[http]\nrequests_per_second=inf", rate, 10, true},
        {"[http]\nrequests_per_second=1e1", rate, 10, true},
        {"[http]\nrequests_per_second=4.5", rate, 4.5, false},
        {"[http]\nrequests_per_second=5", rate, 5, false},
        {"[database]\nconnect_timeout=0", dbTimeout, 10, true},
        {"[database]\nconnect_timeout=10s", dbTimeout, 10, true},
        {"[database]\nconnect_timeout=30", dbTimeout, 30, false},
        {"[database]\nport=70000", port, 0, true},
        {"[http]\nmax_body_mb=0", maxBody, 64, true},
        {"[http]\nmax_body_mb=64MB", maxBody, 64, true},
        {"[http]\nmax_body_mb=128", maxBody, 128, false},
        {"[database]\nport=1521/ERP", port, 0, true},
        {"[database]\nport=1521", port, 1521, false},
        // The pause after the ERP import may be switched off, never negative or unbounded.
        {"[pedidos]\nespera_integracao_ms=0", espera, 0, false},
        {"[PEDIDOS]\nEspera_Integracao_MS=250", espera, 250, false},
        {"[pedidos]\nespera_integracao_ms=-1", espera, 3000, true},
        {"[pedidos]\nespera_integracao_ms=3s", espera, 3000, true},
        {"[pedidos]\nespera_integracao_ms=600001", espera, 3000, true},
    };
    qunsetenv("VTQ_DB_PASSWORD");
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // A fresh directory per case keeps the files apart. The password line gives each warning a
        // secret that it must not repeat.
        const InstallSettings s = InstallSettings::load(write(dir, "[database]\npassword=s3gr3d0\n" + c.lines + "\n", kOwner));
        // The value as written is everything after the first '='; for the first case this is 60s.
        const QString value = QString::fromUtf8(c.lines.mid(c.lines.indexOf('=') + 1));
        SCOPED_TRACE(c.lines.toStdString());
        EXPECT_EQ(c.get(s), c.expected);
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        // ASSERT ends the case when the count is wrong, before warnings[0] is read.
        ASSERT_EQ(s.warnings.size(), c.told ? 1 : 0) << s.message().toStdString();
        if (!c.told) continue;
        // The key is the second line up to its '=', for example transfer_timeout_ms. The warning
        // must name it right after the section's closing bracket, followed by " no arquivo".
        const QString key = QString::fromUtf8(c.lines.mid(c.lines.indexOf('\n') + 1)).section('=', 0, 0);
        EXPECT_TRUE(s.warnings[0].contains("] " + key + " no arquivo")) << s.warnings[0].toStdString();
        EXPECT_TRUE(s.warnings[0].contains('"' + value + '"')) << s.warnings[0].toStdString();
        EXPECT_FALSE(s.message().contains("s3gr3d0"));
        // With one warning and no error, message() is exactly that warning.
        EXPECT_EQ(s.message(), s.warnings[0]) << "start-up shows and logs the warnings";
    }
}

// The same text is written as the password, the database options and the CA bundle path, and all
// three must read back unchanged. Commas, semicolons, '#', backslashes, quotes, a second '=',
// percent escapes and an @ByteArray form get no special meaning. Only the blanks at the ends are
// trimmed, and no case may produce an error or a warning.
TEST(InstallSettings, ValuesReadVerbatim) {
    struct C { QByteArray written; QString read; };
    const C cases[] = {
        {"ab,cd", "ab,cd"},
        {"ab;cd", "ab;cd"},
        {"a ; b", "a ; b"},
        {"a # b", "a # b"},
        {"#ab", "#ab"},
        {"a\\b\\\\c\\", "a\\b\\\\c\\"},
        {"\"quoted\"", "\"quoted\""},
        {"a\"b", "a\"b"},
        {"\"", "\""},
        {"a=b=c", "a=b=c"},
        {"%41%20", "%41%20"},
        {"@ByteArray(x)", "@ByteArray(x)"},
        {"s\xc3\xa9nh\xc3\xa3\xe2\x82\xac", "sénhã€"},
        {"  ab cd\t ", "ab cd"},   // blanks at the ends are not part of the value
        {"", ""},
    };
    qunsetenv("VTQ_DB_PASSWORD");
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const InstallSettings s = InstallSettings::load(
            write(dir, "[database]\npassword=" + c.written + "\noptions=" + c.written + "\n[http]\nca_bundle=" + c.written + "\n",
                  kOwner));
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(s.connection.password, c.read);
        EXPECT_EQ(s.connection.options, c.read);
        EXPECT_EQ(s.httpCaBundle, c.read);
        EXPECT_EQ(s.message(), QString());
    }
}

// The console's subtitle: the company name as written, the default when the file has none.
TEST(InstallSettings, CompanyName) {
    // Section and key names match regardless of case and the value is trimmed at both ends. An
    // empresa key under any other section is ignored and leaves the default.
    struct C { QByteArray written; QString read; };
    const C cases[] = {
        {"[instalacao]\nempresa=  Comercial S\xc3\xa3o Jo\xc3\xa3o Ltda. \n", "Comercial São João Ltda."},
        {"[INSTALACAO]\nEmpresa=ACME\n", "ACME"},
        {"[database]\nempresa=ACME\n", "Customização"},   // another section's key
        {"[database]\nuser=ROTINA\n", "Customização"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(InstallSettings::load(write(dir, c.written, kOwner)).company, c.read);
    }
    // A default-constructed InstallSettings already holds the default name, so load needs no file
    // to supply it.
    EXPECT_EQ(InstallSettings{}.company, "Customização");
}

TEST(InstallSettings, NamesCommentsAndLineEnds) {
    // Section and key names ignore case and surrounding blanks. CRLF endings and a leading UTF-8
    // byte order mark are accepted, lines starting with ';' or '#' after blanks are comments, and
    // a later duplicate key wins. Keys outside [database] are not read as database keys. The last
    // case has three lines that are not understood: one with no '=', one with an empty key and an
    // unclosed header. Each gives one warning, and user=R1 is still read under [database].
    struct C { QByteArray text; QString user; QString password; int warnings; };
    const C cases[] = {
        {"[DATABASE]\nUSER=R1\nPassword=p1\n", "R1", "p1", 0},
        {"  [ Database ]  \n  user = R1\n", "R1", "", 0},
        {"[database]\r\nuser=R1\r\npassword=p1\r\n", "R1", "p1", 0},
        {"\xef\xbb\xbf[database]\nuser=R1", "R1", "", 0},
        {"[database]\n; user=R0\n  # password=p0\nuser=R1\n", "R1", "", 0},
        {"[database]\nuser=R0\nuser=R1\n", "R1", "", 0},
        {"user=R0\n[http]\nuser=R0\n", "", "", 0},   // outside [database]
        {"[database]\npassword s3gr3d0\n=x\n[database\nuser=R1\n", "R1", "", 3},
    };
    qunsetenv("VTQ_DB_PASSWORD");
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const InstallSettings s = InstallSettings::load(write(dir, c.text, kOwner));
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(s.connection.user, c.user);
        EXPECT_EQ(s.connection.password, c.password);
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.warnings.size(), c.warnings) << s.message().toStdString();
        EXPECT_FALSE(s.message().contains("s3gr3d0")) << "a line not understood is not quoted";
    }
}

// Bytes that are not valid UTF-8, a NUL byte or a UTF-16 byte order mark make load refuse the
// whole file with a fixed error naming s.file. User and password then stay empty.
TEST(InstallSettings, FileThatIsNotUtf8TextIsRefused) {
    using namespace std::string_view_literals;
    // The sv literals keep their embedded NUL bytes, which a plain char pointer would cut short.
    const std::string_view cases[] = {
        "[database]\nuser=ROTINA\npassword=s\xe9nha\n"sv,   // Latin-1
        "[database]\nuser=ROTINA\npassword=a\0b\n"sv,
        "\xff\xfe[\0d\0"sv,                                   // UTF-16
    };
    qunsetenv("VTQ_DB_PASSWORD");
    for (const auto text : cases) {
        QTemporaryDir dir;
        // The length is passed explicitly so the QByteArray keeps those NULs as well.
        const InstallSettings s = InstallSettings::load(write(dir, QByteArray(text.data(), qsizetype(text.size())), kOwner));
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(s.error, "Arquivo de configuração da instalação inválido: " + s.file + " não é texto UTF-8.");
        EXPECT_TRUE(s.connection.user.isEmpty());
        EXPECT_TRUE(s.connection.password.isEmpty());
    }
}

TEST(InstallSettings, FileOrFolderOthersCanChangeIsNotHonoured) {
    // honoured means the file is read at all, and password means its password is accepted. Write
    // access for group or others on the file or on its folder makes load ignore the file, and so
    // does an owner other than the running user on either one. A sticky folder writable by all is
    // still accepted, and a file that others can read loses only its password.
    struct C { const char* name; mode_t file, folder; uid_t fileOwner, folderOwner; bool honoured, password; };
    // 4242 is simply a uid other than the running one; chown to it succeeds only as root.
    const uid_t me = ::getuid(), other = 4242;
    const C cases[] = {
        {"private", 0600, 0700, me, me, true, true},
        {"readable by others", 0644, 0700, me, me, true, false},
        {"writable by group", 0620, 0700, me, me, false, false},
        {"writable by others", 0602, 0700, me, me, false, false},
        {"folder writable by group", 0600, 0770, me, me, false, false},
        {"folder writable by others", 0600, 0707, me, me, false, false},
        {"sticky folder writable by all", 0600, 01777, me, me, true, true},
        {"file of another user", 0600, 0700, other, me, false, false},
        {"folder of another user", 0600, 0700, me, other, false, false},
    };
    qunsetenv("VTQ_DB_PASSWORD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.fileOwner != me || c.folderOwner != me) && me != 0) continue;   // chown needs root
        QTemporaryDir top;
        const QString folder = top.path() + "/cfg";
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + "/VTQKR7052.ini";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kIni);
        f.close();
        const QByteArray fileName = QFile::encodeName(path), folderName = QFile::encodeName(folder);
        // The modes are set after writing and override the creation mode. chown with gid -1 leaves
        // the group unchanged.
        ASSERT_EQ(::chmod(fileName.constData(), c.file), 0);
        ASSERT_EQ(::chmod(folderName.constData(), c.folder), 0);
        ASSERT_EQ(::chown(fileName.constData(), c.fileOwner, gid_t(-1)), 0);
        ASSERT_EQ(::chown(folderName.constData(), c.folderOwner, gid_t(-1)), 0);

        const InstallSettings s = InstallSettings::load(path);
        EXPECT_EQ(s.connection.user, c.honoured ? "ROTINA" : "");
        EXPECT_EQ(s.connection.password, c.password ? "s3gr3d0" : "");
        if (!c.honoured) {
            EXPECT_TRUE(s.error.startsWith("Arquivo de configuração da instalação ignorado: " + path))
                << s.error.toStdString();
        }
        EXPECT_FALSE(s.error.contains("s3gr3d0"));
        ::chmod(folderName.constData(), 0700);
    }
}

// A FIFO, a directory and /dev/null must each be refused as not a regular file. load runs on
// another thread, so a blocking open or read shows up as a timeout instead of hanging the run.
TEST(InstallSettings, OnlyARegularFileIsOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.path() + "/fifo.ini";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path() + "/pasta.ini";
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {fifo, folder, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        // The future from std::async waits in its destructor for the task, so each path's load
        // ends before the next one begins.
        auto loading = std::async(std::launch::async, [&] { return InstallSettings::load(path); });
        // Only the FIFO gets a second chance here; the folder and /dev/null have no writer that
        // could release a reader.
        if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready && path == fifo) {
            // A reader blocked on the FIFO: a writer that closes at once lets it go.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
        }
        if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "still reading";
            std::abort();   // a thread stuck in read() would keep the test from ending
        }
        const InstallSettings s = loading.get();
        EXPECT_EQ(s.error, "Arquivo de configuração da instalação inválido: " + path + " não é um arquivo comum.");
    }
}

// A path that does not exist gives the not-found error and no user. The driver stays at its
// default QPSQL, unlike the QOCI that kIni sets.
TEST(InstallSettings, MissingFileIsToldClearly) {
    QTemporaryDir dir;
    const InstallSettings s = InstallSettings::load(dir.path() + "/nao-existe.ini");
    EXPECT_TRUE(s.error.startsWith("Arquivo de configuração da instalação não encontrado: "));
    EXPECT_TRUE(s.connection.user.isEmpty());
    EXPECT_EQ(s.connection.driver, "QPSQL");
}

}  // namespace
