#include "icecast_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ruvo/testsupport.h"

extern char** environ;

namespace ruvo::audio::test {
namespace {

int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

void Stop(pid_t& pid)
{
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// An Icecast source client over HTTP PUT that loops a file at a byte rate.
constexpr const char* kFileSource = R"(
import base64, socket, sys, time
port, mount, path, rate = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
data = open(path, "rb").read()
s = socket.create_connection(("127.0.0.1", int(port)))
auth = base64.b64encode(b"source:srcpw").decode()
s.sendall(("PUT %s HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic %s\r\n"
           "Content-Type: application/ogg\r\nice-name: Chained\r\n\r\n" % (mount, auth)).encode())
start, sent = time.monotonic(), 0
while True:
    for i in range(0, len(data), 2048):
        s.sendall(data[i:i + 2048])
        sent += len(data[i:i + 2048])
        ahead = sent / rate - (time.monotonic() - start)
        if ahead > 0:
            time.sleep(ahead)
)";

}  // namespace

IcecastServer::~IcecastServer()
{
    for (pid_t& p : sources_) Stop(p);
    Stop(server_);
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string IcecastServer::Missing()
{
    if (!ruvo::test::HaveTool("icecast2")) return "icecast2 is not installed";
    if (!ruvo::test::HaveTool("ffmpeg") || !ruvo::test::HaveTool("curl")) return "ffmpeg or curl is missing";
    if (geteuid() == 0 && (!getpwnam("icecast2") || !getgrnam("icecast")))
        return "icecast2's user or group is missing";
    return {};
}

std::string IcecastServer::Start()
{
    if (const std::string why = Missing(); !why.empty()) return why;
    char tmpl[] = "/tmp/ruvo-icecast-XXXXXX";
    if (!mkdtemp(tmpl)) return "no temporary folder";
    dir_ = tmpl;
    chmod(dir_.c_str(), 0755);  // the server's user must reach its log folder
    std::string owner;
    if (geteuid() == 0) {
        // Icecast refuses to run as root: it changes to its own user.
        const passwd* pw = getpwnam("icecast2");
        const group* gr = getgrnam("icecast");
        if (!pw || !gr) return "icecast2's user or group is missing";
        if (chown(dir_.c_str(), pw->pw_uid, gr->gr_gid) != 0) return "cannot give the log folder to icecast2";
        owner = "<changeowner><user>icecast2</user><group>icecast</group></changeowner>";
    }
    // The free port is only free when it is picked: another program may take
    // it before the server binds it, and then the server ends at once. A few
    // tries with new ports.
    const std::string conf = dir_ + "/icecast.xml";
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        ruvo::test::WriteText(
            conf,
            "<icecast><location>test</location><admin>test@localhost</admin>"
            "<limits><clients>20</clients><sources>4</sources><burst-on-connect>1</burst-on-connect>"
            "<burst-size>32768</burst-size><source-timeout>10</source-timeout></limits>"
            "<authentication><source-password>srcpw</source-password><admin-user>admin</admin-user>"
            "<admin-password>adminpw</admin-password></authentication>"
            "<hostname>127.0.0.1</hostname><listen-socket><port>" +
                std::to_string(port_) +
                "</port><bind-address>127.0.0.1</bind-address></listen-socket>"
                "<paths><basedir>/usr/share/icecast2</basedir><logdir>" +
                dir_ +
                "</logdir><webroot>/usr/share/icecast2/web</webroot>"
                "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
                "<loglevel>2</loglevel></logging><security><chroot>0</chroot>" +
                owner + "</security></icecast>\n");
        server_ = Spawn({"icecast2", "-c", conf}, dir_ + "/server.out");
        if (server_ <= 0) return "icecast2 did not start";
        if (WaitFor("")) return {};
        if (server_ > 0) break;  // running but silent: another port will not help
    }
    return "icecast2 did not answer on port " + std::to_string(port_);
}

bool IcecastServer::WaitFor(const std::string& text)
{
    const std::string cmd =
        "curl -s --noproxy '*' --max-time 2 http://127.0.0.1:" + std::to_string(port_) + "/status-json.xsl";
    for (int i = 0; i < 300; ++i) {                           // up to 30 s: a loaded machine starts it slowly
        if (waitpid(server_, nullptr, WNOHANG) == server_) {  // it ended (its port was taken)
            server_ = -1;
            return false;
        }
        std::string out;
        if (ruvo::test::Run(cmd, &out) == 0 && out.find("icestats") != std::string::npos &&
            out.find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool IcecastServer::StartSource(const std::string& mount, const std::string& name, const std::string& genre,
                                const std::string& oggTitle, int kbps)
{
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel",
                                     "error",  "-re",      "-f",
                                     "lavfi",  "-i",       "sine=frequency=440:sample_rate=44100",
                                     "-ac",    "2",        "-flush_packets",
                                     "1"};
    const std::vector<std::string> codec =
        oggTitle.empty()
            ? std::vector<std::string>{"-c:a",          "libmp3lame", "-b:a", std::to_string(kbps) + "k",
                                       "-content_type", "audio/mpeg", "-f",   "mp3"}
            : std::vector<std::string>{"-c:a",          "libvorbis",       "-metadata", "title=" + oggTitle,
                                       "-content_type", "application/ogg", "-f",        "ogg"};
    args.insert(args.end(), codec.begin(), codec.end() - 2);
    for (const std::string& a : {std::string("-ice_name"), name, std::string("-ice_genre"), genre})
        args.push_back(a);
    args.insert(args.end(), codec.end() - 2, codec.end());
    args.push_back("icecast://source:srcpw@127.0.0.1:" + std::to_string(port_) + mount);
    const pid_t p = Spawn(args, dir_ + "/source.out");
    if (p <= 0) return false;
    sources_.push_back(p);
    return WaitFor(Url(mount));
}

bool IcecastServer::StartOggFileSource(const std::string& mount, const std::string& file, double seconds)
{
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec || seconds <= 0) return false;
    const pid_t p = Spawn({"/usr/bin/python3", "-c", kFileSource, std::to_string(port_), mount, file,
                           std::to_string(static_cast<double>(bytes) / seconds)},
                          dir_ + "/source.out");
    if (p <= 0) return false;
    sources_.push_back(p);
    return WaitFor(Url(mount));
}

std::string IcecastServer::MakeChainedOgg(const std::string& folder, const std::string& codec,
                                          const std::vector<std::string>& titles)
{
    using ruvo::test::ShellQuote;
    const std::string chain = folder + "/chain." + codec;
    std::string parts;
    for (size_t i = 0; i < titles.size(); ++i) {
        const std::string part = folder + "/part" + std::to_string(i) + "." + codec;
        const std::string tone = "sine=frequency=" + std::to_string(330 + 110 * i) +
                                 ":sample_rate=48000:duration=" + std::to_string(kChainedPartSeconds);
        const std::string cmd =
            codec == "opus" ? "ffmpeg -nostdin -loglevel error -y -f lavfi -i " + tone +
                                  " -ac 2 -c:a libopus -b:a 64k -metadata artist=Band -metadata title=" +
                                  ShellQuote(titles[i]) + " " + ShellQuote(part)
                            : "ffmpeg -nostdin -loglevel error -f lavfi -i " + tone +
                                  " -ac 2 -fflags +bitexact -f wav - | oggenc -Q -a Band -t " +
                                  ShellQuote(titles[i]) + " -o " + ShellQuote(part) + " -";
        if (ruvo::test::Run(cmd) != 0) return {};
        parts += " " + ShellQuote(part);
    }
    if (ruvo::test::Run("cat" + parts + " > " + ShellQuote(chain)) != 0) return {};
    return chain;
}

bool IcecastServer::SetTitle(const std::string& mount, const std::string& title)
{
    std::string song;
    for (unsigned char c : title) {
        char b[4];
        std::snprintf(b, sizeof b, "%%%02X", c);
        song += b;
    }
    return ruvo::test::Run(
               "curl -s --noproxy '*' -o /dev/null --max-time 5 -u admin:adminpw "
               "'http://127.0.0.1:" +
               std::to_string(port_) + "/admin/metadata?mount=" + mount + "&mode=updinfo&song=" + song +
               "'") == 0;
}

std::string IcecastServer::Url(const std::string& mount) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + mount;
}

void IcecastServer::Freeze()
{
    if (server_ > 0) kill(server_, SIGSTOP);
}

void IcecastServer::Kill()
{
    Stop(server_);
}

}  // namespace ruvo::audio::test
