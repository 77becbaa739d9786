// placeholder for folders without sources yet
