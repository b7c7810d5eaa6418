# Built-in data: resource files compiled into the core are added here by the
# resource step; nothing yet.
