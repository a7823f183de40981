// The stub client library's companion: present only so that the stub depends on a second library
// of its folder, as the real client does.
extern "C" __attribute__((visibility("default"))) int stubCompanionLoaded()
{
    return 1;
}
