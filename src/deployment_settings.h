// Deployment settings: the maker's server, its three script addresses, the CA file and the payload
// key.
#pragma once

#include <QString>

// Read from "varionne.ini" beside the program, each value overridable by an environment
// variable of its own. Nothing secret is compiled in: with no payload key set nothing can be
// sealed, so usage events are not sent and the installation identifiers take their fallbacks.
struct DeploymentSettings {
    QString server_host;      // [server] host, VARIONNE_SERVER_HOST; "name" or "name:port"
    QString user_id_endpoint; // [server] user_id_endpoint, VARIONNE_USER_ID_ENDPOINT; base64 of an
                              // https address
    QString client_id_endpoint; // [server] client_id_endpoint, VARIONNE_CLIENT_ID_ENDPOINT; base64
                                // of an https address
    QString event_endpoint; // [server] event_endpoint, VARIONNE_EVENT_ENDPOINT; base64 of an https
                            // address
    QString ca_file; // [server] ca_file, VARIONNE_CA_FILE; absolute, or relative to the program's
                     // folder
    QString payload_key; // [security] payload_key, VARIONNE_PAYLOAD_KEY; 88 base64 characters
};

// "varionne.ini" in the program's own folder.
QString default_settings_file();

// Reads `settings_file` (default_settings_file() when empty), applies the environment
// overrides and keeps the result for deployment_settings(). A missing file counts as empty.
void load_deployment_settings(const QString& settings_file = QString());

// The settings last loaded; the first call loads them from the default file. Any thread.
DeploymentSettings deployment_settings();
